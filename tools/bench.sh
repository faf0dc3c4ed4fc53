#!/usr/bin/env bash
# Runs every bench/*.bench.sh in name order. Benchmarks print figures and ratios; a slow figure
# is reported, never a failure. A script that breaks is a failure.
set -uo pipefail
cd "$(dirname "$0")/.."

broken=()
for script in bench/*.bench.sh; do
  [[ -e "$script" ]] || continue
  echo
  echo "=== $script"
  bash "$script" || broken+=("$script")
done
if ((${#broken[@]})); then
  echo "make bench: broken benchmarks: ${broken[*]}"
  exit 1
fi
