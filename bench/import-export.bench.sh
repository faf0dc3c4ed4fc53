#!/usr/bin/env bash
# The import benchmark in Debian's Chromium (bench/import-export): the real built page from dist/,
# served by the real server to a fresh account, imports a 5,000-entry CSV through the settings
# tab; preview time, entries per second and the main thread's longest task. Exits non-zero only
# when it breaks.
set -euo pipefail

# shellcheck source=support/node-driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/node-driver.sh"
# As in the library benchmark: the page's crypto code runs in Node to make the account.
run_node_driver import-export bench/import-export/driver.ts \
  --external:playwright-core --external:@playwright/test --external:vite \
  --alias:libsodium-wrappers-sumo=./node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js \
  "--banner:js=import { createRequire } from 'node:module'; const require = createRequire(import.meta.url); const __dirname = import.meta.dirname;"
