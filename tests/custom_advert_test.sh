#!/usr/bin/env bash
# Building the programs from an advert folder of a board's own, and what the
# exporter makes of one without a rebuild:
# - a build configured with -DKETTLEBARN_ADVERT=FOLDER (the headless program
#   and the web page only, the rest is covered by re-branding) carries that
#   advert;
# - the exporter's default GIF with --advert FOLDER is exactly one cycle of it;
# - a bad line stops the build with the message naming file and line, and
#   switching the build to a refused folder loses no program it had.
#
#   custom_advert_test.sh SOURCE_DIR ADVERT_DIR kettlebarn-export kettlebarn-intro-facts
set -uo pipefail
source_dir=$1 advert_dir=$2 exporter=$3 facts=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$advert_dir" "$work/advert"
build=$work/build

step() { echo "== $*"; }
fail() { echo "FAILED: $*"; exit 1; }

step "configure and build with $advert_dir"
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKETTLEBARN_ADVERT="$work/advert" \
  -DKETTLEBARN_DESKTOP=OFF -DKETTLEBARN_EXPORT=OFF -DKETTLEBARN_DOS=OFF -DKETTLEBARN_WINDOWS=OFF \
  -DKETTLEBARN_TESTS=OFF -DKETTLEBARN_BENCH=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$build" -j "$(nproc)" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "build"; }
for program in headless/kettlebarn-headless web/kettlebarn.html; do
  "$build/converter/kettlebarn-advert" show "$build/$program" >"$work/shown.txt" || fail "show $program"
  diff <(sed 's/\r$//' "$work/advert/lines.txt") "$work/shown.txt" || fail "$program carries other lines"
done
"$build/headless/kettlebarn-headless" 2 || fail "the headless program does not run"

step "the default GIF with --advert is one whole cycle of the advert's own lines"
cycle=$("$facts" --advert "$work/advert" | grep -oE '"framesInCycle": [0-9]+' | grep -oE '[0-9]+$')
"$exporter" "$work/advert.gif" --advert "$work/advert" || fail "export"
# Every second frame of the cycle, at 35 a second: the delays add up to the
# cycle's length at 70 frames a second.
frames=$(identify -format '%n\n' "$work/advert.gif" | head -1)
[ "$frames" = $(((cycle + 1) / 2)) ] || fail "the GIF has $frames frames for a cycle of $cycle"
centiseconds=$(($(identify -format "%T\n" "$work/advert.gif" | paste -sd+)))
[ $((centiseconds * 70 - cycle * 100)) -le 70 ] && [ $((cycle * 100 - centiseconds * 70)) -le 70 ] ||
  fail "the GIF plays $centiseconds cs, the cycle is $cycle frames at 70 a second"
echo "$frames frames in $centiseconds cs: a cycle of $cycle frames of $(wc -l <"$work/advert/lines.txt") lines"

step "a line too long stops the build"
cp -r "$work/advert" "$work/bad"
printf 'ok\n%s\n' "$(printf 'x%.0s' {1..30})" >"$work/advert/lines.txt"
before=$(sha256sum "$build/headless/kettlebarn-headless" "$build/web/kettlebarn.html")
if cmake --build "$build" >"$work/bad.log" 2>&1; then
  fail "the build went on with a 30-character line"
fi
grep -F "$work/advert/lines.txt:2: the line is 30 characters long; the reveal lights 29 at most" "$work/bad.log" ||
  { cat "$work/bad.log"; fail "no message naming the line"; }
[ "$(sha256sum "$build/headless/kettlebarn-headless" "$build/web/kettlebarn.html")" = "$before" ] ||
  fail "a program was built all the same"

step "switching the build to a refused folder loses no program"
printf '%s\n' "$(printf 'y%.0s' {1..31})" >"$work/bad/lines.txt"
cmake -S "$source_dir" -B "$build" -DKETTLEBARN_ADVERT="$work/bad" >"$work/switch.log" 2>&1 || true
cmake --build "$build" >>"$work/switch.log" 2>&1 && fail "the build went on with a 31-character line"
grep -qF "$work/bad/lines.txt:1: the line is 31 characters long" "$work/switch.log" || { cat "$work/switch.log"; fail "no message"; }
[ "$(sha256sum "$build/headless/kettlebarn-headless" "$build/web/kettlebarn.html")" = "$before" ] ||
  fail "a program was lost or changed"
echo "passed"
