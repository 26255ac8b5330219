#!/usr/bin/env bash
# Runs the zip script's tests in Node.js; skipped (status 77) where a tool they
# need is missing.
#   run_zip_test.sh MAKER_DIR
set -euo pipefail
for tool in node python3 zip unzip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
node -e 'new DecompressionStream("deflate-raw")' 2>/dev/null ||
  { echo "this Node.js ($(node --version)) has no DecompressionStream for deflate-raw: skipped"; exit 77; }
KETTLEBARN_MAKER_DIR=$1 exec node --test "$(dirname "$0")/zip_test.mjs"
