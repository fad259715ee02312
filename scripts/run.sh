#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Tamrix and starts it. Without a
# display it runs under Xvfb (and a session bus of its own when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only the program and its helper: the tests (scripts/test.sh) build the rest.
if [ -x build/tamrix ]; then
  echo "Tamrix: bringing the program in build/ up to date."
else
  echo "Tamrix: building the program into build/ (the first build takes several minutes)."
fi
bash scripts/build.sh tamrix tamrix-address-reader
if [ -n "${DISPLAY:-}" ]; then
  exec ./build/tamrix "$@"
fi
echo "Tamrix: no display (DISPLAY is not set); starting it under Xvfb with xvfb-run."
echo "Tamrix: that display is invisible; to see the program, run this from a desktop session (DISPLAY set). Ctrl+C here stops it."
command=(xvfb-run -a -s "-noreset -screen 0 1600x1000x24" ./build/tamrix "$@")
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "Tamrix: no session bus; starting one for it with dbus-run-session."
  command=(dbus-run-session -- "${command[@]}")
fi
exec "${command[@]}"
