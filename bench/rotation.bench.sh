#!/usr/bin/env bash
# Key renewal of a shared collection with 5,000 entries, client and server together (bench/rotation):
# the page's vault store in Node against the real server; the whole renewal and its parts
# (re-encryption, request with the server's commit, the sync after). Exits non-zero only when it breaks.
set -euo pipefail

# shellcheck source=support/node-driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/node-driver.sh"
# The test suites' server helper finds the repository from its own file's address; the bundle keeps that address.
paths_url="file://$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/e2e/support/paths.ts"
run_node_driver rotation bench/rotation/driver.ts \
  "--define:import.meta.url=\"$paths_url\"" \
  --external:playwright-core --external:@playwright/test --external:vite \
  --alias:libsodium-wrappers-sumo=./node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js \
  "--banner:js=import { createRequire } from 'node:module'; const require = createRequire(import.meta.url); const __dirname = import.meta.dirname;"
