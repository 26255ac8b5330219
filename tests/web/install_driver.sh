#!/usr/bin/env bash
# Makes ready what a browser test needs: Node.js and npm, the browsers named,
# and the drivers from the npm registry, installed into NPM_DIR once per lock
# file. Where something is missing it says what and exits 77, which CTest
# takes as skipped (the README's test command installs all of it).
#   install_driver.sh NPM_DIR [BROWSER...]
set -uo pipefail
directory=$1
shift
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup test installs it)"; exit 77; }
done
for browser in "$@"; do
  [ -x "$browser" ] || { echo "skipped: $browser is not installed (scripts/setup test installs it)"; exit 77; }
done
cd "$directory" || exit 1
if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
  if ! npm ci --no-audit --no-fund --loglevel=error; then
    echo "skipped: the browser drivers could not be installed from the npm registry"
    exit 77
  fi
  cp package-lock.json node_modules/.installed-lock
fi
