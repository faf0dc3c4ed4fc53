#!/usr/bin/env bash
# coffermaster-cli reading one entry (by its title) from a vault of 10,000 real entries on the
# reference server, with the key derivation at the server's default parameters:
#  1. with a running agent (`unlock` first): `get TITLE --field password`, 20 calls after one
#     warm-up; target under 50 ms per call, prints the median and the ratio, and the CPU time per
#     call of the command, the agent and the server, which a busy machine hardly changes;
#  2. without an agent: each call derives the keys, fetches and opens the whole vault; prints the
#     median of 3, and beside it the native Argon2id time for the same parameters
#     (bench/native/argon2id_native), which is the key-derivation part of each call.
# Prints figures and ratios; always exits 0, whatever the times.
set -u
cd "$(dirname "$0")/.." || exit 0

bench_name=cli
items=${CLI_BENCH_ITEMS:-10000}
password='bench passphrase'
cli=build/coffermaster-cli
argon2=build/bench/native/argon2id_native
seed=build/bench/native/cli_vault_seed
seed_args=("$password")
for binary in "$cli" "$argon2" "$seed"; do
  [[ -x "$binary" ]] || { echo "$bench_name: $binary is missing; build first (make build)"; exit 0; }
done
# shellcheck source=seeded-server.sh
source bench/seeded-server.sh
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
trap '"$cli" lock >/dev/null 2>&1; [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# setsid: no controlling terminal, so nothing can stop to ask for a password.
printf '%s\n' "$password" | setsid "$cli" login --server "http://127.0.0.1:$port" --email "$email" --password-stdin >/dev/null ||
  { echo "$bench_name: login failed"; exit 0; }
# A login in the middle of the vault (every tenth entry from the first on is a "mail" login).
title="mail Konto $((items / 2 / 10 * 10 + 1))"

# Runs the command N times after one warm-up, standard input fed, and prints its median wall time
# in ms and the CPU time per call of the command itself and of each further process named by pid
# (the agent, the server): the CPU figures hardly depend on what else the machine is doing.
measure() {
  python3 - "$@" <<'PY'
import os, resource, statistics, subprocess, sys, time
runs, feed, pids, command = int(sys.argv[1]), sys.argv[2].encode(), [p for p in sys.argv[3].split(',') if p], sys.argv[4:]
tick = os.sysconf('SC_CLK_TCK')
def cpu_of(pid):
    fields = open(f'/proc/{pid}/stat').read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick * 1000
def once():
    start = time.perf_counter()
    done = subprocess.run(command, input=feed, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command[:3])} failed: {done.stderr.decode().strip()}")
    return (time.perf_counter() - start) * 1000
once()
children = resource.getrusage(resource.RUSAGE_CHILDREN)
others = [cpu_of(pid) for pid in pids]
wall = statistics.median(once() for _ in range(runs))
after = resource.getrusage(resource.RUSAGE_CHILDREN)
own = (after.ru_utime + after.ru_stime - children.ru_utime - children.ru_stime) * 1000 / runs
print(f"{wall:.1f} {own:.1f} " + " ".join(f"{(cpu_of(pid) - before) / runs:.1f}" for pid, before in zip(pids, others)))
PY
}

read -r local_ms local_cpu server_local_cpu < <(measure 3 "$password"$'\n' "$pid" "$cli" get "$title" --field password --password-stdin)
[[ -n "${server_local_cpu:-}" ]] || { echo "$bench_name: get without agent failed"; exit 0; }
derive_ms=$("$argon2" --ops 3 --mem 67108864 --runs 3 | sed -n 's/^median_ms=//p')
unlock_start=$(date +%s%N)
printf '%s\n' "$password" | setsid "$cli" unlock --password-stdin >/dev/null || { echo "$bench_name: unlock failed"; exit 0; }
unlock_ms=$(( ($(date +%s%N) - unlock_start) / 1000000 ))
agent=$(pgrep -f "coffermaster-cli __agent" | while read -r candidate; do
  tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && echo "$candidate"; done | head -1)
read -r agent_ms agent_cli_cpu agent_cpu server_cpu < <(measure 20 "" "$agent,$pid" "$cli" get "$title" --field password)
[[ -n "${server_cpu:-}" ]] || { echo "$bench_name: get through the agent failed"; exit 0; }
read -r start_ms start_cpu < <(measure 20 "" "" "$cli" --version) # the program's start alone

python3 - "$items" "$local_ms" "$derive_ms" "$unlock_ms" "$agent_ms" "$agent_cli_cpu" "$agent_cpu" "$server_cpu" "$local_cpu" \
  "$server_local_cpu" "$start_ms" "$start_cpu" <<'PY'
import sys
items = int(sys.argv[1])
local, derive, unlock, agent, cli_cpu, agent_cpu, server_cpu, local_cpu, server_local_cpu, start, start_cpu = map(float, sys.argv[2:])
print(f"get of one entry among {items} through the agent: median {agent:.1f} ms; target 50 ms, ratio {agent / 50:.2f}")
print(f"  CPU per call: command {cli_cpu:.1f} ms, agent {agent_cpu:.1f} ms, server {server_cpu:.1f} ms "
      f"(together {cli_cpu + agent_cpu + server_cpu:.1f} ms; the rest of the wall time is waiting for the machine)")
print(f"  of that, starting the program at all (--version): median {start:.1f} ms, CPU {start_cpu:.1f} ms")
print(f"get without an agent: median {local:.0f} ms (CPU: command {local_cpu:.0f} ms, server {server_local_cpu:.0f} ms), "
      f"of which key derivation (Argon2id, 64 MiB, 3 passes) about {derive:.0f} ms ({derive / local:.0%}); "
      f"the rest is fetching and opening {items} entries")
print(f"unlock (derivation, then the agent's first full sync): {unlock:.0f} ms")
PY
exit 0
