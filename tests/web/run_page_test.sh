#!/usr/bin/env bash
# Installs the browser driver (once per lock file) and runs the page tests in
# the system's Chromium.
#   run_page_test.sh NPM_DIR PAGE TEST_PAGE CANVAS_FRAMES_TOOL INTRO_FACTS_TOOL
set -euo pipefail
"$(dirname "$0")/install_driver.sh" "$1" /usr/bin/chromium
cd "$1"
KETTLEBARN_PAGE=$2 KETTLEBARN_TEST_PAGE=$3 KETTLEBARN_CANVAS_FRAMES=$4 KETTLEBARN_INTRO_FACTS=$5 \
  exec node --test page_test.mjs
