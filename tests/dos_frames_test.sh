#!/usr/bin/env bash
# Runs the frame-dump build of the DOS program in DOSBox and checks that the
# screens of chosen frames equal the headless frames byte for byte: the first
# frames, some along the way, and the last of the first whole cycle and the
# one after it.
#
#   dos_frames_test.sh KFRAMES.COM frame_dump_check kettlebarn-intro-facts
set -uo pipefail
program=$1 check=$2 facts=$3
source "$(dirname "$0")/dosbox_session.sh"
cycle=$("$facts" | grep -oE '"framesInFirstCycle": [0-9]+' | grep -oE '[0-9]+$')
# The frame-dump build takes its frames in ascending order.
mapfile -t frames < <(printf '%s\n' 0 1 40 230 300 1000 2000 $((cycle - 1)) "$cycle" | sort -n -u)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$program" "$work/c/KFRAMES.COM"
# Correctness does not depend on speed: the translating core at a setting
# above what the host keeps up with runs the frames as fast as it can.
DOSBOX_CORE=dynamic dosbox_session "$work" "fixed 300000" "KFRAMES.COM ${frames[*]} > OUT.TXT" || exit 1
if [ -s "$work/c/OUT.TXT" ]; then
  echo "the program wrote to standard output:"
  cat "$work/c/OUT.TXT"
  exit 1
fi
"$check" "$work/c" "${frames[@]}"
