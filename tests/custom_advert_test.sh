#!/usr/bin/env bash
# An advert of a board's own, end to end: the project configured with
# -DKETTLEBARN_ADVERT=FOLDER builds every target, its own tests pass on it
# (the frames follow the rules with its lines, logo and colours), its default
# GIF is exactly its own first cycle, and a bad line in it stops the build
# with the message naming file and line.
#
#   custom_advert_test.sh SOURCE_DIR ADVERT_DIR
set -uo pipefail
source_dir=$1 advert_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$advert_dir" "$work/advert"
build=$work/build

step() { echo "== $*"; }
fail() { echo "FAILED: $*"; exit 1; }

step "configure and build every target with $advert_dir"
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKETTLEBARN_ADVERT="$work/advert" \
  -DKETTLEBARN_BENCH=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$build" -j "$(nproc)" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "build"; }
for target in desktop/kettlebarn tools/kettlebarn-export headless/kettlebarn-headless web/kettlebarn.html dos/KETTLE.COM windows/kettlebarn.exe; do
  [ -s "$build/$target" ] || fail "$target was not built"
done

step "the build's own tests"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600) >"$work/ctest.log" 2>&1 ||
  { grep -E "Failed|\*\*\*|tests passed" "$work/ctest.log"; tail -60 "$work/ctest.log"; fail "its tests"; }
grep -E "tests passed" "$work/ctest.log"

step "the default GIF is one whole cycle of the advert's own lines"
cycle=$("$build/tests/kettlebarn-intro-facts" | grep -oE '"framesInCycle": [0-9]+' | grep -oE '[0-9]+$')
"$build/tools/kettlebarn-export" "$work/advert.gif" || fail "export"
# Every second frame of the cycle, at 35 a second: the delays add up to the
# cycle's length at 70 frames a second.
frames=$(identify -format '%n\n' "$work/advert.gif" | head -1)
[ "$frames" = $(((cycle + 1) / 2)) ] || fail "the GIF has $frames frames for a cycle of $cycle"
centiseconds=$(($(identify -format "%T\n" "$work/advert.gif" | paste -sd+)))
[ $((centiseconds * 70 - cycle * 100)) -le 70 ] && [ $((cycle * 100 - centiseconds * 70)) -le 70 ] ||
  fail "the GIF plays $centiseconds cs, the cycle is $cycle frames at 70 a second"
echo "$frames frames in $centiseconds cs: a cycle of $cycle frames of $(wc -l <"$work/advert/lines.txt") lines"

step "a line too long stops the build"
printf 'ok\n%s\n' "$(printf 'x%.0s' {1..30})" >"$work/advert/lines.txt"
before=$(stat -c %Y "$build/headless/kettlebarn-headless")
if cmake --build "$build" --target kettlebarn-headless >"$work/bad.log" 2>&1; then
  fail "the build went on with a 30-character line"
fi
grep -F "$work/advert/lines.txt:2: the line is 30 characters long; the reveal lights 29 at most" "$work/bad.log" ||
  { cat "$work/bad.log"; fail "no message naming the line"; }
[ "$(stat -c %Y "$build/headless/kettlebarn-headless")" = "$before" ] || fail "the program was built all the same"
echo "passed"
