#!/usr/bin/env bash
# Starts the server on http://127.0.0.1:8787 with its data in ./var, serving the built page, and
# the desktop shell when a display is present. Ctrl+C stops both.
set -euo pipefail
cd "$(dirname "$0")/.."

address=127.0.0.1:8787
pids=()
stop() {
  trap - INT TERM EXIT
  ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop INT TERM EXIT

build/coffermaster-server serve --listen "$address" --data ./var --web-root dist &
pids+=($!)

for _ in $(seq 50); do
  curl -fsS "http://$address/api/v1/health" >/dev/null 2>&1 && break
  kill -0 "${pids[0]}" 2>/dev/null || { echo "run: the server did not start" >&2; exit 1; }
  sleep 0.2
done

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  # The web engine refuses its sandbox for root; only then is it switched off.
  if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
  echo "run: the page is served at http://$address; starting the desktop shell"
  build/coffermaster &
  pids+=($!)
else
  echo "run: no display; the page is served at http://$address (Ctrl+C stops the server)"
fi
wait -n
