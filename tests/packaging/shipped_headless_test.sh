#!/usr/bin/env bash
# kettlebarn-headless ships without what only the exporter and the tests use
# to watch the frames: none of those functions is in the program, while a
# program that links them (the positive control) shows them to the same nm.
#
#   shipped_headless_test.sh KETTLEBARN_HEADLESS WATCHING_PROGRAM
set -uo pipefail
watch='CurrentVideoMode|ScreenPixels|CurrentPalette|FramesShown|SetShowHandler'
program=$(nm -C --defined-only "$1") || exit 1
watching=$(nm -C --defined-only "$2") || exit 1
symbols() { grep -oE "\\b($watch)\\(" <<<"$1" | sort -u; }
if [ "$(symbols "$watching" | wc -l)" -ne 5 ]; then
  echo "nm does not find the five watching functions in $2: $(symbols "$watching" | tr '\n' ' ')"
  exit 1
fi
if ! grep -qF 'PressEscapeInFrame(' <<<"$program"; then
  echo "$1 has no symbols to look in (stripped?)"
  exit 1
fi
found=$(symbols "$program")
if [ -n "$found" ]; then
  echo "kettlebarn-headless carries what only watches the frames: $(tr '\n' ' ' <<<"$found")"
  exit 1
fi
echo "kettlebarn-headless carries none of the watching functions"
