#!/usr/bin/env bash
# Runs the desktop tests (the real shell and program) under Xvfb and a private
# session bus. Expects a built tree (scripts/build.sh). Arguments name single
# end-to-end test files to run instead of the whole set, e.g.
#   TAMRIX_BRIDGE_STRESS_CALLS=100000 bash scripts/test-desktop.sh e2e/bridge_stress.test.mjs
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -d tests/desktop/node_modules ]; then
  (cd tests/desktop && npm ci --no-audit --no-fund)
fi
# Test environment only: no accessibility bus, and no WebKit sandbox as root
# (the container cannot nest it); the program itself keeps it on.
export NO_AT_BRIDGE=1
if [ "$(id -u)" -eq 0 ]; then export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1; fi
unset DBUS_SESSION_BUS_ADDRESS
# The accessibility bus keeps its socket in the runtime folder, else in one
# fixed place under the home: two runs at once would take each other's.
XDG_RUNTIME_DIR="$(mktemp -d -t tamrix-runtime.XXXXXX)"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
dbus-run-session -- xvfb-run -a -s "-noreset -screen 0 1600x1000x24" bash tests/desktop/run.sh "$@"
