#!/usr/bin/env bash
# Vault store benchmark in Debian's Chromium (bench/vault-store): hydrating 10,000 entries from
# IndexedDB against the raw decryption of the same envelopes, search latency over them, and a first
# sync of 10,000 items from the real, seeded server until the store is ready. Prints figures and
# ratios whatever the times; exits non-zero only when the benchmark itself breaks.
set -euo pipefail

# shellcheck source=support/node-driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/node-driver.sh"
run_node_driver vault-store bench/vault-store/driver/driver.ts --packages=external
