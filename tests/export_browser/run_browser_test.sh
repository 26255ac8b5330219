#!/usr/bin/env bash
# Installs the browser driver (once per lock file) and checks the exporter's
# GIF, MP4 and WebP in the system's Chromium.
#   run_browser_test.sh NPM_DIR EXPORTER INTRO_FACTS_TOOL
set -euo pipefail
"$(dirname "$0")/../web/install_driver.sh" "$1" /usr/bin/chromium
cd "$1"
KETTLEBARN_EXPORT=$2 KETTLEBARN_INTRO_FACTS=$3 exec node --test exports_in_browser.mjs
