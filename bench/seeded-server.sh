# Sourced by the server benchmarks: seeds a data folder with one user and `$items` items in one
# collection, starts the server on it on a free loopback port and signs the user in.
# Expects `bench_name` and `items`; sets `server`, `work`, `pid`, `base`, `token`, `collection`.
# Optional: `seed` (another seeding program with the same output) and `seed_args` (its further arguments).
# Any failure prints one line and ends the benchmark with 0, as benchmarks never fail the run.

server=${COFFERMASTER_SERVER_BIN:-build/coffermaster-server}
seed=${seed:-"$(dirname "$server")/coffermaster-server-seed"}
work=$(mktemp -d)
pid=""
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

if [[ ! -x "$server" || ! -x "$seed" ]]; then
  echo "$bench_name: $server or $seed is missing; build the server first"
  exit 0
fi

seeded=$("$seed" "$work/var" "$items" ${seed_args[@]+"${seed_args[@]}"}) || { echo "$bench_name: seeding failed"; exit 0; }
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$seeded" "$1"; }
email=$(field email)
auth_hash=$(field auth_hash)
collection=$(field collection_id)

# Load generators open all their connections from one address: allow them (the default is 16).
echo '{"connection_limits": {"per_address": 64}}' >"$work/config.json"
"$server" serve --listen 127.0.0.1:0 --data "$work/var" --config "$work/config.json" 2>"$work/server.log" &
pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.log")
  [[ -n "$port" ]] && break
  sleep 0.1
done
[[ -n "$port" ]] || { echo "$bench_name: the server did not start"; cat "$work/server.log"; exit 0; }
base="http://127.0.0.1:$port/api/v1"

token=$(curl -sf -H 'Content-Type: application/json' \
  -d "{\"email\":\"$email\",\"auth_hash\":\"$auth_hash\",\"device_name\":\"bench\"}" "$base/auth/login" |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])') || { echo "$bench_name: login failed"; exit 0; }
