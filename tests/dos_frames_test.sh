#!/usr/bin/env bash
# Runs the frame-dump build of the DOS program in DOSBox and checks that the
# screens of the chosen frames equal the headless frames byte for byte.
#
#   dos_frames_test.sh KFRAMES.COM dos_frame_check N...
set -uo pipefail
program=$1 check=$2
shift 2
source "$(dirname "$0")/dosbox_session.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$program" "$work/c/KFRAMES.COM"
# Correctness does not depend on speed: the translating core at a setting
# above what the host keeps up with runs the frames as fast as it can.
DOSBOX_CORE=dynamic dosbox_session "$work" "fixed 300000" "KFRAMES.COM $* > OUT.TXT" || exit 1
if [ -s "$work/c/OUT.TXT" ]; then
  echo "the program wrote to standard output:"
  cat "$work/c/OUT.TXT"
  exit 1
fi
"$check" "$work/c" "$@"
