#!/usr/bin/env bash
# Programs for a board's own advert, made without a compiler: from the
# installed exporter (`kettlebarn-export my.com --advert DIR`, and .exe,
# .scr, .html) with nothing on PATH, and by re-branding a copy in place
# (`kettlebarn-advert rebrand DIR PROGRAM`). Both give the same bytes; the
# program carries that advert's lines; re-branding it back with the shipped
# advert gives the built program again, byte for byte; refusals leave files
# as they were.
#
#   rebranded_programs_test.sh BUILD_DIR SHIPPED_ADVERT ADVERT_DIR... -- PROGRAM_PATH...
# PROGRAM_PATH: the built .com, .exe, .scr and .html, relative to BUILD_DIR.
set -uo pipefail
build=$1 shipped=$2
shift 2
adverts=()
while [ "$1" != -- ]; do adverts+=("$1"); shift; done
shift
programs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install"
export_tool=$work/prefix/bin/kettlebarn-export
advert_tool=$work/prefix/bin/kettlebarn-advert

for advert in "${adverts[@]}"; do
  name=$(basename "$advert")
  for program in "${programs[@]}"; do
    extension=${program##*.}
    made=$work/$name.$extension
    # No compiler, no tool at all on PATH.
    env -i PATH=/nonexistent HOME="$work" "$export_tool" "$made" --advert "$advert" ||
      fail "$name: the exporter could not write $made"
    copy=$work/$name-copy.$extension
    cp "$build/$program" "$copy"
    chmod 751 "$copy"
    env -i PATH=/nonexistent "$advert_tool" rebrand "$advert" "$copy" >/dev/null || fail "$name: rebrand $copy"
    cmp "$made" "$copy" || fail "$name: the exported and the re-branded $extension differ"
    [ "$(stat -c %a "$copy")" = 751 ] || fail "$name: re-branding changed the permissions of $copy"
    "$advert_tool" show "$made" >"$work/shown.txt" || fail "$name: show $made"
    diff <(sed 's/\r$//' "$advert/lines.txt") "$work/shown.txt" || fail "$name: $made carries other lines"
    "$advert_tool" rebrand "$shipped" "$copy" >/dev/null || fail "$name: rebrand back"
    cmp "$copy" "$build/$program" || fail "$name: re-branded back, $extension is not the built program"
    echo "$name: $extension made, $(stat -c %s "$made") bytes"
  done
done

# Refusals: a folder with a fault, a file that is no program, a missing file.
echo "not a program" >"$work/notes.txt"
cp "$build/${programs[0]}" "$work/program"
mkdir "$work/bad"
printf 'ok\n%s\n' "$(printf 'x%.0s' {1..30})" >"$work/bad/lines.txt"
cp "$work/program" "$work/before"
"$advert_tool" rebrand "$work/bad" "$work/program" 2>"$work/err"
[ $? -eq 2 ] || fail "a bad advert folder: not status 2"
grep -qF "$work/bad/lines.txt:2: the line is 30 characters long" "$work/err" || fail "no message naming the line: $(cat "$work/err")"
cmp -s "$work/program" "$work/before" || fail "a bad advert folder changed the program"
for target in "$work/notes.txt" "$work/missing.com"; do
  "$advert_tool" rebrand "${adverts[0]}" "$target" 2>"$work/err"
  [ $? -eq 1 ] || fail "$target: not status 1"
  grep -q "cannot" "$work/err" || fail "$target: no reason given"
done
cmp -s "$work/notes.txt" <(echo "not a program") || fail "a file that is no program was changed"
ls -A "$work" | grep -q rebrand- && fail "a temporary file was left behind"
echo "passed"
