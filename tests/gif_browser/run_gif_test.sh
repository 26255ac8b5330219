#!/usr/bin/env bash
# Installs the browser driver from the npm registry (once per lock file) and
# checks the exporter's GIF in the system's Chromium.
#   run_gif_test.sh NPM_DIR EXPORTER
set -euo pipefail
npm_dir=$1
cd "$npm_dir"
if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-lock
fi
KETTLEBARN_EXPORT=$2 exec node --test --test-timeout=300000 gif_in_browser.mjs
