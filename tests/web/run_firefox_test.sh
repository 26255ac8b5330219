#!/usr/bin/env bash
# Installs the browser driver (once per lock file) and checks the page's
# sizing in the system's Firefox.
#   run_firefox_test.sh NPM_DIR PAGE
set -euo pipefail
"$(dirname "$0")/install_driver.sh" "$1"
cd "$1"
KETTLEBARN_PAGE=$2 exec node --test --test-timeout=300000 firefox_test.mjs
