#!/usr/bin/env bash
# Runs the DOS program in DOSBox with conventional memory made short by
# LOADFIX, once so that the first page request fails and once the second,
# and checks each time: the runtime error 203 line on standard output, byte
# for byte, naming the place of that request's call in the program; exit
# status 203; the display still in text mode. With too little memory for the
# program itself (its image fits, its data and stack do not) the start-up
# must refuse cleanly: "Not enough memory." and status 8.
#
#   dos_out_of_memory_test.sh KETTLE.COM KETTLE.elf
set -uo pipefail
program=$1 elf=$2
source "$(dirname "$0")/dosbox_session.sh"
require_dosbox
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$program" "$work/c/KETTLE.COM"
write_video_mode_probe "$work/c"

# Where the program's calls of the error stop return to: the offsets the
# message may name.
mapfile -t stop_sites < <(objdump -d -M i8086 --no-show-raw-insn "$elf" |
  awk '/call.*<_Z20StopWithRuntimeError/ { want = 1; next } want { sub(/:.*/, ""); gsub(/ /, ""); print toupper(sprintf("%4s", $0)); want = 0 }' |
  tr ' ' 0)
if [ ${#stop_sites[@]} -ne 2 ]; then
  echo "expected two calls of the error stop in the program, found ${#stop_sites[@]}: ${stop_sites[*]}"
  exit 1
fi

# How much the program itself occupies, and how much DOS has free.
paragraphs=$(nm "$elf" | awk '$3 == "__program_paragraphs" { print $1 }')
program_kib=$(((16#$paragraphs * 16 + 1023) / 1024))
dosbox_session "$work" max 'MEM > MEM.TXT' || exit 1
free_kib=$(grep -o '[0-9]* Kb free conventional' "$work/c/MEM.TXT" | grep -o '^[0-9]*')
echo "program $program_kib KiB, $free_kib KiB free"

# A page block is 62.5 KiB. Leave the program 30 KiB beside itself, then 30
# KiB beside itself and one block.
first_loadfix=$((free_kib - program_kib - 30))
second_loadfix=$((free_kib - program_kib - 63 - 30))
# Between the image's size and what the program occupies.
image_kib=$(($(stat -c %s "$program") / 1024 + 1))
own_loadfix=$((free_kib - (image_kib + program_kib) / 2))
# RUN.BAT KIB NAME STATUS: the program with KIB taken away; NAME.ST is
# written if it exits with STATUS, NAME.VM if the display is in text mode.
printf '%s\r\n' '@ECHO OFF' 'LOADFIX -%1 > NUL' 'KETTLE.COM > %2.OUT' 'IF ERRORLEVEL %4 GOTO MODE' \
  'IF ERRORLEVEL %3 GOTO STATUS' 'GOTO MODE' ':STATUS' 'ECHO status> %2.ST' ':MODE' 'CALL TEXTMODE.BAT %2.VM' \
  'LOADFIX -F > NUL' >"$work/c/RUN.BAT"
dosbox_session "$work" max "CALL RUN.BAT $first_loadfix FIRST 203 204" \
  "CALL RUN.BAT $second_loadfix SECOND 203 204" "CALL RUN.BAT $own_loadfix OWN 8 9" || exit 1

status=0
seen=()
for run in FIRST SECOND; do
  out=$work/c/$run.OUT
  site=$(sed -n 's/^Runtime error 203 at 0000:\([0-9A-F]\{4\}\)\.\r$/\1/p' "$out")
  if [ -z "$site" ] || ! cmp -s "$out" <(printf 'Runtime error 203 at 0000:%s.\r\n' "$site"); then
    echo "$run request: the output is not the runtime error line:"
    od -c "$out"
    status=1
  elif ! printf '%s\n' "${stop_sites[@]}" | grep -qx "$site"; then
    echo "$run request: the message names $site, not a call of the error stop (${stop_sites[*]})"
    status=1
  else
    echo "$run request: Runtime error 203 at 0000:$site."
    seen+=("$site")
  fi
  batch_wrote "$work/c/$run.ST" status || { echo "$run request: the exit status is not 203"; status=1; }
  batch_wrote "$work/c/$run.VM" text || { echo "$run request: the display is no longer in text mode"; status=1; }
done
if [ ${#seen[@]} -eq 2 ] && [ "${seen[0]}" = "${seen[1]}" ]; then
  echo "both requests were reported at the same place"
  status=1
fi

if ! cmp -s "$work/c/OWN.OUT" <(printf 'Not enough memory.\r\n'); then
  echo "no room for the program itself: the output is not the start-up's refusal:"
  od -c "$work/c/OWN.OUT"
  status=1
fi
batch_wrote "$work/c/OWN.ST" status || { echo "no room for the program itself: the exit status is not 8"; status=1; }
batch_wrote "$work/c/OWN.VM" text || { echo "no room for the program itself: the display is not in text mode"; status=1; }
exit $status
