#!/usr/bin/env bash
# Every suite, each one run even when an earlier one failed; the exit status is non-zero when
# any failed. Expects `make build` to have run (make test does that first).
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
failure_tails=()
suites=0
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Each suite's output goes to the screen and to a log; the end of a failed suite's log (where each
# runner names what failed) is printed once more at the very end, where a truncated CI log shows it.
suite() {
  local name=$1 log
  shift
  log="$logs/$((++suites)).log"
  echo
  echo "=== $name"
  if ! "$@" 2>&1 | tee "$log"; then
    failed+=("$name")
    failure_tails+=("$(printf '=== end of the output of: %s\n' "$name"; tail -n 15 "$log")")
  fi
}

# The browser files that reach a distinct kind of stored change (accounts, sessions, recovery,
# profile and password, administration, entries written, deleted, restored and moved, members and
# key renewal, bulk imports) run once more with every server on PostgreSQL. The others repeat
# those same server operations (invitations through the share file, note and library writes
# through the editor's) or only read; the server's own suites already run every store operation
# on both databases, so a second browser pass over them would only add minutes. A browser file
# that reaches a new kind of stored change joins here.
WEB_FILES_THAT_STORE=(
  setup signin-lock recover settings administration editor entry-actions share importExport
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
  printf '%s\n\n' "${failure_tails[@]}"
  echo "make test: failed suites: ${failed[*]}"
  exit 1
fi
echo "make test: every suite passed"
