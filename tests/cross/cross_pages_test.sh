#!/usr/bin/env bash
# The core on another processor, under qemu-user: the screens and palettes it
# shows over the first whole cycle of the text lines, and around frame 65 536,
# equal those of the native build byte for byte. Exits 77 (skipped) where the
# program for that processor was not built or qemu-user is missing.
#
#   cross_pages_test.sh QEMU CROSS_PAGE_STREAM NATIVE_PAGE_STREAM INTRO_FACTS
set -uo pipefail
qemu=$1 cross=$2 native=$3 facts=$4
if [ ! -x "$cross" ]; then
  echo "skipped: $cross was not built (its cross compiler is missing; scripts/setup test installs it)"
  exit 77
fi
if ! command -v "$qemu" >/dev/null; then
  echo "skipped: $qemu is not installed: qemu-user (scripts/setup test installs it)"
  exit 77
fi

cycle=$("$facts" | sed -n 's/.*"framesInFirstCycle": *\([0-9]*\).*/\1/p')
[ -n "$cycle" ] || { echo "no cycle length from $facts"; exit 1; }
ranges=("0:$((cycle + 1))" "65500:65600")
frame_bytes=$((64000 + 768))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/native" "$work/cross"
"$native" "${ranges[@]}" >"$work/native" &
native_run=$!
"$qemu" "$cross" "${ranges[@]}" >"$work/cross" &
cross_run=$!
# Each differing byte as its frame, and x and y in the page or the palette
# entry; the first in full, then how many frames differ.
cmp -l "$work/native" "$work/cross" 2>"$work/cmp-errors" | awk -v frame_bytes=$frame_bytes -v ranges="${ranges[*]}" '
  BEGIN {
    n = split(ranges, parts, " ")
    for (i = 1; i <= n; ++i) { split(parts[i], ends, ":"); first[i] = ends[1]; count[i] = ends[2] - ends[1] }
  }
  function octal(text,   value, i) {
    for (i = 1; i <= length(text); ++i) value = value * 8 + substr(text, i, 1)
    return value
  }
  function frame_of(index_) {
    for (i = 1; i <= n; ++i) { if (index_ < count[i]) return first[i] + index_; index_ -= count[i] }
    return -1
  }
  {
    offset = $1 - 1
    f = frame_of(int(offset / frame_bytes))
    if (!(f in differing)) { differing[f] = 1; ++frames }
    if (NR == 1) {
      at = offset % frame_bytes
      where = at < 64000 ? sprintf("x %d, y %d", at % 320, int(at / 320)) : sprintf("palette entry %d", int((at - 64000) / 3))
      printf "frame %d differs first at %s: native %d, cross %d\n", f, where, octal($2), octal($3)
    }
  }
  END { if (frames) { printf "%d frames differ\n", frames; exit 1 } }'
compared=$?
wait $native_run; native_status=$?
wait $cross_run; cross_status=$?
cat "$work/cmp-errors"
[ $native_status -eq 0 ] || { echo "the native page stream ended with status $native_status"; exit 1; }
[ $cross_status -eq 0 ] || { echo "the page stream under $qemu ended with status $cross_status"; exit 1; }
[ -s "$work/cmp-errors" ] && exit 1
[ $compared -eq 0 ] || exit 1
echo "frames ${ranges[*]}: equal"
