#!/usr/bin/env bash
# A throw-away PostgreSQL cluster in a temporary folder, for the test suites and benchmarks that
# run the server on PostgreSQL. It listens on a Unix socket in that folder only (no TCP port to
# collide with), trusts local connections, and runs as `nobody` when started by root (PostgreSQL
# refuses to run as root).
#
#   tools/postgres-cluster.sh start STATE_FILE [--durable]
#   tools/postgres-cluster.sh stop STATE_FILE
#
# start writes two lines to STATE_FILE: the socket folder and the user name; a client connects
# with postgresql:///DATABASE?host=SOCKET_FOLDER&user=USER. Tests run without fsync: they kill
# server processes, never the machine, and a killed server loses nothing either way.
# --durable keeps PostgreSQL's durable defaults (benchmarks measure them). stop ends the cluster
# and removes its folder and the state file.
set -euo pipefail

action=${1:-}
state=${2:-}
[[ -n "$action" && -n "$state" ]] || { echo "usage: $0 start|stop STATE_FILE [--durable]" >&2; exit 2; }
bin=$(pg_config --bindir)
as_owner=()
[[ $(id -u) -eq 0 ]] && as_owner=(runuser -u nobody --)

stop_cluster() {
  [[ -f "$state" ]] || return 0
  local dir
  dir=$(sed -n 1p "$state")
  if [[ -d "$dir/data" ]]; then
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  [[ "$dir" == */coffermaster-pg.* ]] && rm -rf "$dir"
  rm -f "$state"
}

case "$action" in
start)
  stop_cluster # a cluster this state file still names (a run that was cut short) goes first
  dir=$(mktemp -d "${TMPDIR:-/tmp}/coffermaster-pg.XXXXXX")
  [[ ${#as_owner[@]} -gt 0 ]] && chown nobody "$dir"
  settings=(-c "listen_addresses=" -c "unix_socket_directories=$dir" -c max_connections=200)
  if [[ "${3:-}" != "--durable" ]]; then
    settings+=(-c fsync=off -c full_page_writes=off -c synchronous_commit=off)
  fi
  "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 --no-sync \
    >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1; }
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "${settings[*]@Q}" start \
    >/dev/null || { cat "$dir/server.log" >&2; rm -rf "$dir"; exit 1; }
  printf '%s\n%s\n' "$dir" postgres >"$state"
  ;;
stop)
  stop_cluster
  ;;
*)
  echo "usage: $0 start|stop STATE_FILE [--durable]" >&2
  exit 2
  ;;
esac
