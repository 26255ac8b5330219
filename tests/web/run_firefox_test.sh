#!/usr/bin/env bash
# Installs the browser drivers (once per lock file) and checks the page's
# sizing in the system's firefox-esr.
#   run_firefox_test.sh NPM_DIR PAGE
set -euo pipefail
"$(dirname "$0")/install_driver.sh" "$1" /usr/bin/firefox-esr
cd "$1"
KETTLEBARN_PAGE=$2 exec node --test firefox_test.mjs
