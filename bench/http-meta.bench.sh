#!/usr/bin/env bash
# Throughput of GET /api/v1/meta, the first request every client makes, under a loopback load
# from wrk (2 threads, 32 connections, 10 s). Prints requests/s and latency percentiles.
set -euo pipefail
cd "$(dirname "$0")/.."

server=${COFFERMASTER_SERVER_BIN:-build/coffermaster-server}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# All of wrk's connections come from one address: allow them all (the default is 16).
echo '{"connection_limits": {"per_address": 64}}' >"$work/config.json"
"$server" serve --listen 127.0.0.1:0 --data "$work/var" --config "$work/config.json" 2>"$work/server.log" &
pid=$!
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
  [[ -n "$port" ]] && break
  sleep 0.1
done
[[ -n "${port:-}" ]] || { echo "the server did not start"; cat "$work/server.log"; exit 1; }

wrk -t2 -c32 -d10s --latency "http://127.0.0.1:$port/api/v1/meta" | tee "$work/wrk.txt"
rps=$(awk '/Requests\/sec/ {print $2}' "$work/wrk.txt")
p99=$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")
echo "meta throughput: ${rps} requests/s, p99 ${p99} (one process, SQLite untouched by this route)"
