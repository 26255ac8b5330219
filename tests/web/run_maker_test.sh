#!/usr/bin/env bash
# Installs the browser drivers (once per lock file) and runs the maker page's
# tests in the system's Chromium, then its load-and-draw check in firefox-esr.
#   run_maker_test.sh NPM_DIR
set -euo pipefail
"$(dirname "$0")/install_driver.sh" "$1" /usr/bin/chromium /usr/bin/firefox-esr
cd "$1"
exec node --test maker_test.mjs maker_firefox.mjs
