#!/usr/bin/env bash
# The page's tests: its type check (the core's contract included), Vitest, then the
# built page in Chromium. Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/../web"

# Reinstall only when the lock changed since the last install.
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi

if [ ! -x /usr/bin/chromium ]; then
  echo "test-web: /usr/bin/chromium is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

npx tsc --noEmit -p .
npm test
npm run test:browser
