#!/usr/bin/env bash
# Installs the browser driver (once per lock file) and runs the page tests in
# the system's Chromium.
#   run_page_test.sh NPM_DIR PAGE CANVAS_FRAMES_TOOL
set -euo pipefail
"$(dirname "$0")/install_driver.sh" "$1"
cd "$1"
KETTLEBARN_PAGE=$2 KETTLEBARN_CANVAS_FRAMES=$3 exec node --test --test-timeout=120000 page_test.mjs
