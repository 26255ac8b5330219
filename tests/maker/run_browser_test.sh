#!/usr/bin/env bash
# Installs the browser driver (once per lock file) and runs the maker scripts'
# tests in the system's Chromium (and firefox-esr where installed); skipped
# (status 77) where Chromium, Node.js, the driver or ffmpeg is missing.
#   run_browser_test.sh NPM_DIR MAKER_DIR
set -euo pipefail
for tool in node npm python3 ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
"$(dirname "$0")/../web/install_driver.sh" "$1" /usr/bin/chromium
# Node.js 20 drives firefox-esr through a WebSocket only when asked to; later ones always do.
flags=()
node --experimental-websocket -e '' 2>/dev/null && flags+=(--experimental-websocket)
cd "$1"
KETTLEBARN_MAKER_DIR=$2 exec node "${flags[@]}" --test browser_test.mjs
