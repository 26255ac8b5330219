#!/usr/bin/env bash
# Installs the browser drivers (once per lock file) and checks the page's
# sizing in the system's firefox-esr.
#   run_firefox_test.sh NPM_DIR PAGE
set -euo pipefail
if [ ! -x /usr/bin/firefox-esr ]; then
  echo "skipped: /usr/bin/firefox-esr is not installed (scripts/setup test installs it)"
  exit 77
fi
"$(dirname "$0")/install_driver.sh" "$1"
cd "$1"
KETTLEBARN_PAGE=$2 exec node --test --test-timeout=300000 firefox_test.mjs
