#!/usr/bin/env bash
# The security report benchmark in Debian's Chromium (bench/health): 10,000 password entries with
# distinct passwords; cold and warm report times, the time to the first findings, and the longest
# main-thread task while the report runs. Exits non-zero only when it breaks.
set -euo pipefail

# shellcheck source=support/node-driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/node-driver.sh"
run_node_driver health bench/health/driver.ts \
  --external:playwright-core --external:@playwright/test --external:vite \
  --alias:libsodium-wrappers-sumo=./node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js \
  "--banner:js=import { createRequire } from 'node:module'; const require = createRequire(import.meta.url); const __dirname = import.meta.dirname;"
