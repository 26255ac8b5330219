#!/usr/bin/env bash
# The core on another processor, under qemu-user: the screens and palettes it
# shows equal those of the native build byte for byte, over the first whole
# cycle of the text lines and around frame 65 536; and with each advert given,
# both programs re-branded with it, over its first line and from its last line
# to its first again. Exits 77 (skipped) where the program for that processor
# was not built or qemu-user is missing.
#
#   cross_pages_test.sh QEMU CROSS_PAGE_STREAM NATIVE_PAGE_STREAM INTRO_FACTS [ADVERT_TOOL ADVERT...]
set -uo pipefail
qemu=$1 cross=$2 native=$3 facts=$4
shift 4
if [ ! -x "$cross" ]; then
  echo "skipped: $cross was not built (its part is off, or its cross compiler is missing: scripts/setup test installs it)"
  exit 77
fi
if ! command -v "$qemu" >/dev/null; then
  echo "skipped: $qemu is not installed: qemu-user (scripts/setup test installs it)"
  exit 77
fi
frame_bytes=$((64000 + 768))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fact NAME [--advert DIR]: a figure of the intro's data.
fact() {
  local name=$1
  shift
  "$facts" "$@" | sed -n "s/.*\"$name\": *\([0-9]*\).*/\1/p"
}

# compare WHAT NATIVE CROSS RANGE...: the page streams of those frames from
# the two programs; says where the first difference lies and how many frames
# differ.
compare() {
  local what=$1 native=$2 cross=$3
  shift 3
  rm -f "$work/native" "$work/cross"
  mkfifo "$work/native" "$work/cross"
  "$native" "$@" >"$work/native" &
  local native_run=$!
  "$qemu" "$cross" "$@" >"$work/cross" &
  local cross_run=$!
  # Each differing byte as its frame, and x and y in the page or the palette
  # entry.
  cmp -l "$work/native" "$work/cross" 2>"$work/cmp-errors" | awk -v frame_bytes=$frame_bytes -v ranges="$*" '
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
  local compared=$?
  wait $native_run
  local native_status=$?
  wait $cross_run
  local cross_status=$?
  cat "$work/cmp-errors"
  [ $native_status -eq 0 ] || { echo "$what: the native page stream ended with status $native_status"; return 1; }
  [ $cross_status -eq 0 ] || { echo "$what: the page stream under $qemu ended with status $cross_status"; return 1; }
  [ ! -s "$work/cmp-errors" ] && [ $compared -eq 0 ] || { echo "$what: the pages differ"; return 1; }
  echo "$what, frames $*: equal"
}

status=0
cycle=$(fact framesInFirstCycle)
[ -n "$cycle" ] || { echo "no cycle length from $facts"; exit 1; }
compare "the built advert" "$native" "$cross" "0:$((cycle + 1))" "65500:65600" || status=1

if [ $# -gt 0 ]; then
  tool=$1
  shift
  for advert in "$@"; do
    cp "$native" "$work/native-program"
    cp "$cross" "$work/cross-program"
    "$tool" rebrand "$advert" "$work/native-program" >/dev/null &&
      "$tool" rebrand "$advert" "$work/cross-program" >/dev/null || { echo "$advert: re-branding failed"; exit 1; }
    cycle=$(fact framesInFirstCycle --advert "$advert")
    whole=$(fact firstLineWholeFrame --advert "$advert")
    [ -n "$cycle" ] && [ -n "$whole" ] || { echo "no figures for $advert from $facts"; exit 1; }
    # The first line whole, and the last 300 frames of the cycle into the first.
    last=$((cycle - 300 > whole + 1 ? cycle - 300 : whole + 1))
    ranges=("0:$((whole + 1))" "$last:$((cycle + 1))")
    compare "$advert" "$work/native-program" "$work/cross-program" "${ranges[@]}" || status=1
  done
fi
exit $status
