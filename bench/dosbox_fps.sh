#!/usr/bin/env bash
# Measures the frames per second that DOSBox reaches with the DOS program at
# a fixed cycle setting: the frame-dump build runs to frame N and reports the
# BIOS timer ticks from frame 0 to frame N, emulated time that the load on
# the host does not disturb. The interpreting core counts one cycle an
# instruction.
#
#   bench/dosbox_fps.sh [KFRAMES.COM] [CYCLES] [N]
#
# Defaults: build/dos/KFRAMES.COM, 7800 cycles (roughly a 386DX at 33 MHz),
# and N the first whole cycle of the text lines (as kettlebarn-intro-facts,
# built with the tests, says).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/dos/KFRAMES.COM}
cycles=${2:-7800}
if [ $# -ge 3 ]; then
  frames=$3
else
  facts=$here/build/tests/kettlebarn-intro-facts
  [ -x "$facts" ] || { echo "no $facts to tell the length of a cycle: build the tests, or give N" >&2; exit 2; }
  frames=$("$facts" | grep -oE '"framesInFirstCycle": [0-9]+' | grep -oE '[0-9]+$')
fi
source "$here/tests/dosbox_session.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$program" "$work/c/KFRAMES.COM"
DOSBOX_CORE=normal DOSBOX_TIMEOUT=3600 dosbox_session "$work" "fixed $cycles" "KFRAMES.COM $frames"
[ -f "$work/c/TICKS.TXT" ] || { echo "frame $frames was not reached" >&2; exit 1; }
tr -d '\r' <"$work/c/TICKS.TXT" | awk -v c="$cycles" '{
  seconds = $2 / 18.2065
  printf "cycles=fixed %s: %d frames in %.1f s, %.1f frames per second\n", c, $1, seconds, $1 / seconds
}'
