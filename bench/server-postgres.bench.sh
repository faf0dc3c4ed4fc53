#!/usr/bin/env bash
# The server on SQLite (one process) against the server on PostgreSQL with one and with two
# processes on one database (requests alternate between the two, as behind a proxy):
#  1. a full sync of a user with 10,000 items: 20 runs after one warm-up, p50 and p99;
#  2. a mixed load at a fixed 100 requests per second for 20 s: 40 % item creates, 40 % item
#     updates, 20 % incremental syncs, each latency counted from when the request was due
#     (a slow answer delays none of the following ones): p50 and p99 per kind.
# PostgreSQL runs in a throw-away cluster (tools/postgres-cluster.sh) with its durable defaults
# (fsync, synchronous commit), as SQLite runs with synchronous=FULL. Prints figures and ratios to
# SQLite; always exits 0, whatever the times.
set -u
cd "$(dirname "$0")/.." || exit 0

server=${COFFERMASTER_SERVER_BIN:-build/coffermaster-server}
seed="$(dirname "$server")/coffermaster-server-seed"
items=${SERVER_BENCH_ITEMS:-10000}
seconds=${SERVER_BENCH_SECONDS:-20}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  tools/postgres-cluster.sh stop "$work/cluster" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [[ ! -x "$server" || ! -x "$seed" ]]; then
  echo "server-postgres: $server or $seed is missing; build the server first"
  exit 0
fi
if ! tools/postgres-cluster.sh start "$work/cluster" --durable; then
  echo "server-postgres: no PostgreSQL cluster could be started (postgresql-15)"
  exit 0
fi
socket=$(sed -n 1p "$work/cluster")
cluster_url() { echo "postgresql:///$1?host=$socket&user=postgres"; }

# start_servers NAME COUNT [DATABASE_URL]: seeds, starts COUNT processes, sets $ports and $seeded.
start_servers() {
  local name=$1 count=$2 url=${3:-}
  local data="$work/$name"
  seeded=$("$seed" "$data" "$items" ${url:+"$url"}) || { echo "server-postgres: seeding $name failed"; return 1; }
  ports=()
  for i in $(seq "$count"); do
    "$server" serve --listen 127.0.0.1:0 --data "$data" ${url:+--database "$url"} 2>"$work/$name-$i.log" &
    pids+=($!)
    local port=""
    for _ in $(seq 200); do
      port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/$name-$i.log")
      [[ -n "$port" ]] && break
      sleep 0.1
    done
    [[ -n "$port" ]] || { echo "server-postgres: $name did not start"; cat "$work/$name-$i.log"; return 1; }
    ports+=("$port")
  done
}

stop_servers() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  pids=()
}

measure() {
  python3 - "$1" "$seeded" "$seconds" "${ports[@]}" <<'PY'
import http.client, json, os, queue, random, statistics, sys, threading, time, uuid

name, seeded, seconds, ports = sys.argv[1], json.loads(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
local = threading.local()

def call(port, method, path, body=None, token=None):
    connections = getattr(local, "connections", None)
    if connections is None:
        connections = local.connections = {}
    if port not in connections:
        connections[port] = http.client.HTTPConnection("127.0.0.1", int(port), timeout=60)
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    for attempt in (1, 2):
        try:
            connection = connections[port]
            connection.request(method, "/api/v1" + path, json.dumps(body) if body is not None else None, headers)
            answer = connection.getresponse()
            return answer.status, answer.read()
        except (BrokenPipeError, ConnectionResetError, http.client.RemoteDisconnected):
            # The server closed a kept-alive connection that sat idle: open a fresh one, as clients do.
            connections[port] = http.client.HTTPConnection("127.0.0.1", int(port), timeout=60)
            if attempt == 2:
                raise

status, data = call(ports[0], "POST", "/auth/login",
                    {"email": seeded["email"], "auth_hash": seeded["auth_hash"], "device_name": "bench"})
token = json.loads(data)["token"]
collection = seeded["collection_id"]

def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]

# 1. Full sync.
call(ports[0], "GET", "/sync?since=0", token=token)
syncs = []
for run in range(20):
    began = time.perf_counter()
    status, data = call(ports[run % len(ports)], "GET", "/sync?since=0", token=token)
    syncs.append((time.perf_counter() - began) * 1000)
    assert status == 200, data[:200]
count = len(json.loads(data)["items"])

# 2. Mixed load, open loop: request i is due at start + i / 100 s.
envelope = {"v": 1, "n": "A" * 32, "c": "A" * 822}
mine, mine_lock, cursor = {}, threading.Lock(), [json.loads(data)["revision"]]
latencies = {"create": [], "update": [], "sync": []}
failures = []
due = queue.Queue()

def work():
    while True:
        task = due.get()
        if task is None:
            return
        index, at, kind = task
        port = ports[index % len(ports)]
        try:
            if kind == "update":
                with mine_lock:
                    idle = [item for item, revision in mine.items() if revision is not None]
                    item = random.choice(idle) if idle else None
                    if item:
                        expected, mine[item] = mine[item], None
                if item is None:
                    kind = "create"
            if kind == "create":
                item = str(uuid.uuid4())
                status, data = call(port, "POST", f"/collections/{collection}/items",
                                    {"id": item, "key_version": 1, "encrypted_payload": envelope}, token)
                ok = status == 201
            elif kind == "update":
                status, data = call(port, "PUT", f"/items/{item}",
                                    {"expected_revision": expected, "key_version": 1, "encrypted_payload": envelope},
                                    token)
                ok = status == 200
            else:
                status, data = call(port, "GET", f"/sync?since={cursor[0]}", token=token)
                ok = status == 200
                if ok:
                    cursor[0] = max(cursor[0], json.loads(data)["revision"])
            finished = time.perf_counter()
            if not ok:
                failures.append(f"{kind} {status} {data[:120]!r}")
                continue
            if kind != "sync":
                with mine_lock:
                    mine[item] = json.loads(data)["revision"]
            latencies[kind].append((finished - at) * 1000)
        except Exception as error:  # a broken connection is a failure of this request only
            failures.append(f"{kind} {error}")
            local.connections = {}

workers = [threading.Thread(target=work) for _ in range(24)]
for worker in workers:
    worker.start()
random.seed(7)
start = time.perf_counter() + 0.1
for index in range(seconds * 100):
    at = start + index / 100
    delay = at - time.perf_counter()
    if delay > 0:
        time.sleep(delay)
    roll = random.random()
    due.put((index, at, "create" if roll < 0.4 else "update" if roll < 0.8 else "sync"))
for _ in workers:
    due.put(None)
for worker in workers:
    worker.join()

figures = {"sync10k": (statistics.median(syncs), percentile(syncs, 0.99))}
for kind, values in latencies.items():
    figures[kind] = (statistics.median(values), percentile(values, 0.99)) if values else (float("nan"),) * 2
print(json.dumps({"name": name, "items": count, "figures": figures, "failures": len(failures),
                  "first_failure": failures[0] if failures else ""}))
PY
}

results=()
run_setup() {
  local name=$1 count=$2 url=${3:-}
  start_servers "$name" "$count" "$url" || return
  local line
  line=$(measure "$name") && results+=("$line")
  stop_servers
}

run_setup "SQLite, 1 process" 1
psql "$(cluster_url postgres)" -qc "CREATE DATABASE bench_one" >/dev/null &&
  run_setup "PostgreSQL, 1 process" 1 "$(cluster_url bench_one)"
psql "$(cluster_url postgres)" -qc "CREATE DATABASE bench_two" >/dev/null &&
  run_setup "PostgreSQL, 2 processes" 2 "$(cluster_url bench_two)"

python3 - "${results[@]}" <<'PY'
import json, sys
rows = [json.loads(line) for line in sys.argv[1:]]
if not rows:
    print("server-postgres: no figures")
    sys.exit(0)
base = rows[0]["figures"]
kinds = [("sync10k", "full sync of 10,000 items"), ("create", "create at 100 req/s"),
         ("update", "update at 100 req/s"), ("sync", "incremental sync at 100 req/s")]
print(f"{'':34}" + "".join(f"{row['name']:>28}" for row in rows))
for key, label in kinds:
    cells = []
    for row in rows:
        p50, p99 = row["figures"][key]
        ratio = p50 / base[key][0] if base[key][0] else float("nan")
        cells.append(f"{p50:7.1f} / {p99:7.1f} ms x{ratio:4.2f}")
    print(f"{label + ' p50 / p99':34}" + "".join(f"{cell:>28}" for cell in cells))
for row in rows:
    if row["failures"]:
        print(f"{row['name']}: {row['failures']} failed requests, first: {row['first_failure']}")
print("(x: p50 as a multiple of SQLite's)")
PY
exit 0
