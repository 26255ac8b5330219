#!/usr/bin/env bash
# Runs the frame-dump build of the DOS program in DOSBox and checks that the
# screens of chosen frames equal the headless frames byte for byte: the first
# frames, some along the way, and the last of the first whole cycle and the
# one after it. With an advert folder, the program is a copy re-branded with
# it and the headless frames are that advert's.
#
#   dos_frames_test.sh KFRAMES.COM frame_dump_check kettlebarn-intro-facts [kettlebarn-advert ADVERT_DIR]
set -uo pipefail
program=$1 check=$2 facts=$3 rebrand=${4:-} advert=${5:-}
source "$(dirname "$0")/dosbox_session.sh"
require_dosbox
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$program" "$work/c/KFRAMES.COM"
advert_option=()
if [ -n "$advert" ]; then
  "$rebrand" rebrand "$advert" "$work/c/KFRAMES.COM" || exit 1
  advert_option=(--advert "$advert")
fi
cycle=$("$facts" "${advert_option[@]}" | grep -oE '"framesInFirstCycle": [0-9]+' | grep -oE '[0-9]+$')
# The frame-dump build takes its frames in ascending order.
mapfile -t frames < <(printf '%s\n' 0 1 40 230 300 1000 2000 $((cycle - 1)) "$cycle" | sort -n -u)
# Correctness does not depend on speed: the translating core at a setting
# above what the host keeps up with runs the frames as fast as it can.
DOSBOX_CORE=dynamic dosbox_session "$work" "fixed 300000" "KFRAMES.COM ${frames[*]} > OUT.TXT" || exit 1
if [ -s "$work/c/OUT.TXT" ]; then
  echo "the program wrote to standard output:"
  cat "$work/c/OUT.TXT"
  exit 1
fi
"$check" "${advert_option[@]}" "$work/c" "${frames[@]}"
