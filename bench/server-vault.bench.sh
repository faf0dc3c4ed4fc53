#!/usr/bin/env bash
# The reference server under its two heavy loads:
#  1. GET /api/v1/sync?since=0 for a user with 10,000 items (target: under 300 ms), timed with
#     curl over loopback, 5 runs after one warm-up;
#  2. concurrent item writes from wrk (2 threads, 16 connections, 10 s), each one a committed,
#     fsynced transaction; prints requests/s and the p99 latency.
# Prints figures and ratios; always exits 0, whatever the times.
set -u
cd "$(dirname "$0")/.." || exit 0

bench_name=server-vault
items=${SERVER_BENCH_ITEMS:-10000}
# shellcheck source=seeded-server.sh
source bench/seeded-server.sh

# 1. Full sync.
curl -sf -o /dev/null -H "Authorization: Bearer $token" "$base/sync?since=0"
times=()
for _ in 1 2 3 4 5; do
  times+=("$(curl -sf -o "$work/sync.json" -w '%{time_total}' -H "Authorization: Bearer $token" "$base/sync?since=0")")
done
count=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["items"]))' "$work/sync.json")
bytes=$(stat -c %s "$work/sync.json")
python3 - "$count" "$bytes" "${times[@]}" <<'PY'
import statistics, sys
count, size, times = int(sys.argv[1]), int(sys.argv[2]), [float(t) * 1000 for t in sys.argv[3:]]
median = statistics.median(times)
print(f"sync since=0: {count} items, {size / 1e6:.1f} MB, median {median:.0f} ms, "
      f"best {min(times):.0f} ms, worst {max(times):.0f} ms; target 300 ms, ratio {median / 300:.2f}")
PY

# 2. Concurrent writes: every request creates a new item with a fresh id.
cat >"$work/write.lua" <<LUA
local collection = "$collection"
local envelope = '{"v":1,"n":"' .. string.rep("A", 32) .. '","c":"' .. string.rep("A", 822) .. '"}'
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer $token"
local counter = 0
math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16))
local function uuid()
  return (string.gsub("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", "[xy]", function(c)
    local v = (c == "x") and math.random(0, 15) or math.random(8, 11)
    return string.format("%x", v)
  end))
end
request = function()
  counter = counter + 1
  local body = '{"id":"' .. uuid() .. '","key_version":1,"encrypted_payload":' .. envelope .. '}'
  return wrk.format(nil, "/api/v1/collections/" .. collection .. "/items", nil, body)
end
LUA
wrk -t2 -c16 -d10s --latency -s "$work/write.lua" "http://127.0.0.1:$port" >"$work/wrk.txt" 2>&1
rps=$(awk '/Requests\/sec/ {print $2}' "$work/wrk.txt")
p99=$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")
non2xx=$(awk '/Non-2xx/ {print $5}' "$work/wrk.txt")
echo "item writes: ${rps:-?} requests/s, p99 ${p99:-?}, non-2xx ${non2xx:-0} (each write one fsynced transaction)"
exit 0
