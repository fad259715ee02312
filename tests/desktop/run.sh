#!/usr/bin/env bash
# The desktop tests, inside an X display and a session bus of their own
# (scripts/test-desktop.sh provides both): the fake tray host and
# notification daemon first, then the shell's component test and the
# end-to-end tests of the real program. With arguments, only those
# end-to-end test files (relative to tests/desktop) run; with "soak", the
# full crash and shutdown soak (tests/desktop/soak/README.md).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${TAMRIX_BUILD_DIR:-build}"
export TAMRIX_BUILD_DIR="$(cd "$build" && pwd)"
for tool in "${TAMRIX_PROGRAM:-$TAMRIX_BUILD_DIR/tamrix}" \
            "${TAMRIX_DESKTOP_PROBE:=$TAMRIX_BUILD_DIR/tests/desktop/desktop_probe}" \
            "${TAMRIX_DESKTOP_SHELL_TESTS:=$TAMRIX_BUILD_DIR/tests/desktop/desktop_shell_tests}"; do
  [ -x "$tool" ] || { echo "desktop tests: $tool is missing; build first (scripts/build.sh)" >&2; exit 1; }
done
export TAMRIX_DESKTOP_PROBE TAMRIX_DESKTOP_SHELL_TESTS
export TAMRIX_DESKTOP_LOG="$(mktemp -t tamrix-desktop-bus.XXXXXX)"
"$TAMRIX_DESKTOP_PROBE" serve "$TAMRIX_DESKTOP_LOG" &
probe_pid=$!
trap 'kill "$probe_pid" 2>/dev/null || true; rm -f "$TAMRIX_DESKTOP_LOG"' EXIT
for _ in $(seq 100); do grep -q '"ready"' "$TAMRIX_DESKTOP_LOG" && break; sleep 0.05; done

status=0
if [ "${1:-}" = soak ]; then
  export TAMRIX_SOAK_KILLS="${TAMRIX_SOAK_KILLS:-100}" TAMRIX_SOAK_ENDS="${TAMRIX_SOAK_ENDS:-10}"
  TZ=Europe/Berlin TAMRIX_LOG= "$TAMRIX_BUILD_DIR/tests/desktop/soak/desktop_soak" || status=1
  exit $status
fi
if [ "$#" -gt 0 ]; then
  (cd tests/desktop && node --test --test-concurrency=1 "$@") || status=1
  exit $status
fi
# Each part has a bound: a hung one fails here instead of holding CI until
# its own limit (ctest's tests carry theirs, each end-to-end test its own).
timeout -k 10 600 "$TAMRIX_DESKTOP_SHELL_TESTS" || status=1
# Other desktop tests registered with ctest under the label "desktop".
(cd "$TAMRIX_BUILD_DIR" && ctest -L desktop --output-on-failure) || status=1
(cd tests/desktop && timeout -k 10 1800 node --test --test-concurrency=1 e2e/) || status=1
exit $status
