#!/usr/bin/env bash
# Installs the browser driver from the npm registry (once per lock file) and
# runs the page tests in the system's Chromium.
#   run_page_test.sh NPM_DIR PAGE CANVAS_FRAMES_TOOL
set -euo pipefail
npm_dir=$1
cd "$npm_dir"
if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-lock
fi
KETTLEBARN_PAGE=$2 KETTLEBARN_CANVAS_FRAMES=$3 exec node --test --test-timeout=120000 page_test.mjs
