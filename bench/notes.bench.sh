#!/usr/bin/env bash
# The notes editor benchmark in Debian's Chromium (bench/notes): opening a 100 KB note of mixed
# Markdown in the visual editor to its first painted frame, and keystroke to painted frame while
# typing in it. Prints figures and ratios to the targets; exits non-zero only when it breaks.
set -euo pipefail

# shellcheck source=support/node-driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/node-driver.sh"
run_node_driver notes bench/notes/driver.ts --packages=external
