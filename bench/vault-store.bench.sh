#!/usr/bin/env bash
# Vault store benchmark in Debian's Chromium (bench/vault-store): hydrating 10,000 entries from
# IndexedDB against the raw decryption of the same envelopes, search latency over them, and a first
# sync of 10,000 items from the real, seeded server until the store is ready. Prints figures and
# ratios whatever the times; exits non-zero only when the benchmark itself breaks.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Scratch space inside the tree (git-ignored) so that Node finds the project's packages from there.
mkdir -p "$ROOT/build-bench"
WORK="$(mktemp -d "$ROOT/build-bench/vault-store.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
cd "$ROOT"

"$ROOT/node_modules/.bin/esbuild" "$ROOT/bench/vault-store/driver/driver.ts" --bundle --platform=node --format=esm \
  --target=node20 --packages=external --log-level=error --outfile="$WORK/driver.mjs"
BENCH_ROOT="$ROOT" BENCH_WORK="$WORK" node "$WORK/driver.mjs"
