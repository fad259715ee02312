#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Tamrix and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
status=0
(cd build && ctest --output-on-failure -j"$(nproc)") || status=1
bash scripts/test-desktop.sh || status=1
if [ -x scripts/test-web.sh ] || [ -f scripts/test-web.sh ]; then
  bash scripts/test-web.sh || status=1
fi
exit $status
