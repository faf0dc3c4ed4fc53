#!/usr/bin/env bash
# The library benchmark in Debian's Chromium (bench/library): the real built page from dist/,
# served by the real server to a fresh account with 10,000 entries; unlock to the first painted
# row, search typed key by key, scrolling the whole list and opening entries, each with its
# parts, main-thread CPU and the ratio to its target. Exits non-zero only when it breaks.
set -euo pipefail

# shellcheck source=support/node-driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/node-driver.sh"
# The page's crypto code runs in Node too (the account is made as the page makes it): libsodium's
# complete CommonJS build is bundled, as the page's own build does, with Node's `require` and
# `__dirname`, which that build expects.
run_node_driver library bench/library/driver.ts \
  --external:playwright-core --external:@playwright/test --external:vite \
  --alias:libsodium-wrappers-sumo=./node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js \
  "--banner:js=import { createRequire } from 'node:module'; const require = createRequire(import.meta.url); const __dirname = import.meta.dirname;"
