#!/usr/bin/env bash
# Key rotation of a collection with 5,000 items on the reference server: one request carrying a
# wrapped key per member and every item re-sealed, checked and stored in one transaction.
# Prints the server time of the rotation (curl over loopback, request upload included), the
# request size and the server's peak resident memory before and after. Always exits 0.
set -u
cd "$(dirname "$0")/.." || exit 0

bench_name=server-rotation
items=${ROTATION_BENCH_ITEMS:-5000}
# shellcheck source=seeded-server.sh
source bench/seeded-server.sh

curl -sf -o "$work/sync.json" -H "Authorization: Bearer $token" "$base/sync?since=0" ||
  { echo "server-rotation: sync failed"; exit 0; }
# The request a client sends: the same item ids and revisions, new envelopes of the same size.
python3 - "$work/sync.json" "$collection" >"$work/rotate.json" <<'PY'
import base64, json, os, sys
sync, collection = json.load(open(sys.argv[1])), sys.argv[2]
b64 = lambda n: base64.urlsafe_b64encode(os.urandom(n)).rstrip(b"=").decode()
envelope = lambda n: {"v": 1, "n": b64(24), "c": b64(n + 16)}
shared = next(c for c in sync["collections"] if c["id"] == collection)
print(json.dumps({
    "current_key_version": shared["key_version"],
    "encrypted_metadata": envelope(48),
    "members": [{"user_id": m["user_id"], "wrapped_key": {"v": 1, "c": b64(80)}}
                for m in shared["members"] if m["status"] == "active"],
    "items": [{"id": i["id"], "expected_revision": i["revision"], "encrypted_payload": envelope(600)}
              for i in sync["items"] if i["collection_id"] == collection and not i["deleted"]],
}))
PY
peak() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status"; }
before=$(peak)
result=$(curl -s -o "$work/rotated.json" -w '%{http_code} %{time_total}' -H "Authorization: Bearer $token" \
  -H 'Content-Type: application/json' --data-binary "@$work/rotate.json" "$base/collections/$collection/rotate-key")
after=$(peak)
python3 - "$result" "$(stat -c %s "$work/rotate.json")" "$before" "$after" "$items" <<'PY'
import sys
(status, seconds), size, before, after, items = sys.argv[1].split(), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
if status != "200":
    print(f"rotate-key: answered {status}; no figures")
    sys.exit(0)
ms = float(seconds) * 1000
print(f"rotate-key: {items} items, request {size / 1e6:.1f} MB, {ms:.0f} ms "
      f"({ms / items * 1000:.0f} us per item); client timeout 120000 ms, ratio {ms / 120000:.3f}")
print(f"server peak memory: {before / 1024:.0f} MB before, {after / 1024:.0f} MB after the rotation "
      f"(+{(after - before) / 1024:.0f} MB, {after / 1024 / (size / 1e6):.1f} x the request)")
PY
