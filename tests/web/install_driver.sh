#!/usr/bin/env bash
# Installs the browser driver from the npm registry into NPM_DIR, once per
# lock file: install_driver.sh NPM_DIR
set -euo pipefail
cd "$1"
if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-lock
fi
