#!/usr/bin/env bash
# Runs the desktop benchmarks under Xvfb and a private session bus, with the
# same environment as the desktop tests. Prints the figures; never fails on them.
# An argument picks one: start (start-up, empty against a heavy year), bridge
# or memory (PSS hidden and shown).
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ ! -d tests/desktop/node_modules ]; then
  (cd tests/desktop && npm ci --no-audit --no-fund)
fi
export NO_AT_BRIDGE=1
if [ "$(id -u)" -eq 0 ]; then export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1; fi
unset DBUS_SESSION_BUS_ADDRESS
exec dbus-run-session -- xvfb-run -a -s "-noreset -screen 0 1600x1000x24" node "bench/desktop/${TAMRIX_BENCH_SCRIPT:-shell_bench.mjs}" "$@"
