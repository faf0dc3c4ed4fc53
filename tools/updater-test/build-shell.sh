#!/usr/bin/env bash
# A second shell for the updater's end-to-end test: the same sources, built with a test feed,
# a test public key and a test certificate authority (for a local HTTPS server). Release builds
# never set these. Only the shell target is built; changing the three settings recompiles one
# file and relinks.
#
#   tools/updater-test/build-shell.sh https://127.0.0.1:PORT/updates/latest.json KEY ca.pem
#
# Prints the path of the built executable as its last line.
set -euo pipefail
cd "$(dirname "$0")/../.."

if (($# != 3)); then
  echo "usage: $0 FEED_URL PUBLIC_KEY CA_FILE" >&2
  exit 2
fi
build=${COFFERMASTER_UPDATER_TEST_BUILD:-build-updater-test}

# No optimisation and no debug information: the quickest build, and the test needs neither.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCOFFERMASTER_BUILD_TESTS=OFF \
  -DCOFFERMASTER_UPDATE_FEED_URL="$1" -DCOFFERMASTER_UPDATE_PUBLIC_KEY="$2" \
  -DCOFFERMASTER_UPDATE_EXTRA_CA_FILE="$3" >&2
cmake --build "$build" --target coffermaster -j 2 >&2
echo "$PWD/$build/coffermaster"
