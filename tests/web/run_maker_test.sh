#!/usr/bin/env bash
# Installs the browser drivers (once per lock file) and runs the maker page's
# tests in the system's Chromium, then its load-and-draw check in firefox-esr.
#   run_maker_test.sh NPM_DIR
set -euo pipefail
for browser in /usr/bin/chromium /usr/bin/firefox-esr; do
  if [ ! -x "$browser" ]; then
    echo "skipped: $browser is not installed (scripts/setup test installs it)"
    exit 77
  fi
done
"$(dirname "$0")/install_driver.sh" "$1"
cd "$1"
exec node --test --test-timeout=900000 maker_test.mjs maker_firefox.mjs
