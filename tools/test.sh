#!/usr/bin/env bash
# Every suite, each one run even when an earlier one failed; the exit status is non-zero when
# any failed. Expects `make build` to have run (make test does that first).
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
suite() {
  local name=$1
  shift
  echo
  echo "=== $name"
  if ! "$@"; then failed+=("$name"); fi
}

# The browser files that store something of their own (accounts, entries, notes, collections,
# members, settings, imports) run once more with every server on PostgreSQL. The rest only read
# what these write or never reach the database (routing, start-up, the keyboard, the health
# report), and the server's own suites already run every store operation on both databases, so
# running them twice would only add minutes. A new browser file that stores something joins here.
WEB_FILES_THAT_STORE=(
  setup invitation recover signin-lock library editor notes settings
)

# Those browser files once more with every server on PostgreSQL, in a throw-away cluster.
web_end_to_end_on_postgres() {
  local state status files=()
  for name in "${WEB_FILES_THAT_STORE[@]}"; do files+=("tests/e2e/web/$name.e2e.ts"); done
  state="$(mktemp -d)/cluster"
  tools/postgres-cluster.sh start "$state" || return 1
  COFFERMASTER_E2E_POSTGRES=$state npx playwright test -c tests/e2e/web/playwright.config.ts "${files[@]}"
  status=$?
  tools/postgres-cluster.sh stop "$state"
  rmdir "$(dirname "$state")"
  return $status
}

suite "type check" npm run --silent typecheck
suite "page unit tests (Vitest)" npx vitest run
suite "native unit and integration tests (ctest)" ctest --test-dir build --output-on-failure -j 2
suite "browser end-to-end (Playwright, Chromium)" npx playwright test -c tests/e2e/web/playwright.config.ts
suite "browser end-to-end on PostgreSQL (Playwright, Chromium)" web_end_to_end_on_postgres
suite "shell end-to-end (xvfb, puppeteer-core)" npx playwright test -c tests/e2e/shell/playwright.config.ts

echo
if ((${#failed[@]})); then
  echo "make test: failed suites: ${failed[*]}"
  exit 1
fi
echo "make test: every suite passed"
