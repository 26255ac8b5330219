#!/usr/bin/env bash
# KETTLE.COM with an advert block that fails each of its checks in turn, in
# DOSBox: one line on standard output that says which, exit status 3, and the
# display never switched out of text mode.
#
#   dos_damaged_advert_test.sh KETTLE.COM kettlebarn-damage-advert
set -uo pipefail
program=$1 damage=$2
source "$(dirname "$0")/dosbox_session.sh"
require_dosbox
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
write_video_mode_probe "$work/c"
# The damage, and a word the line must hold for it.
faults=(tag:missing version:version size:sizes checksum:checksum limits:limits)
# RUN.BAT NAME: NAME.COM's output in NAME.OUT; NAME.ST if it exits with
# status 3, NAME.VM if the display is in text mode afterwards.
printf '%s\r\n' '@ECHO OFF' '%1.COM > %1.OUT' 'IF ERRORLEVEL 4 GOTO MODE' 'IF ERRORLEVEL 3 GOTO STATUS' 'GOTO MODE' \
  ':STATUS' 'ECHO status> %1.ST' ':MODE' 'CALL TEXTMODE.BAT %1.VM' >"$work/c/RUN.BAT"
runs=()
for entry in "${faults[@]}"; do
  name=${entry%%:*}
  upper=$(echo "$name" | tr a-z A-Z)
  "$damage" "$program" "$work/c/$upper.COM" "$name" || exit 1
  runs+=("CALL RUN.BAT $upper")
done
dosbox_session "$work" max "${runs[@]}" || exit 1

status=0
for entry in "${faults[@]}"; do
  name=${entry%%:*} word=${entry#*:}
  upper=$(echo "$name" | tr a-z A-Z)
  out=$work/c/$upper.OUT
  if [ "$(wc -l <"$out")" != 1 ] || ! grep -q "^kettlebarn: the advert block .*$word.*"$'\r'"\$" "$out"; then
    echo "$name: not one line naming the fault ($word):"
    od -c "$out" | head
    status=1
  else
    echo "$name: $(tr -d '\r' <"$out")"
  fi
  batch_wrote "$work/c/$upper.ST" status || { echo "$name: the exit status is not 3"; status=1; }
  batch_wrote "$work/c/$upper.VM" text || { echo "$name: the display is not in text mode"; status=1; }
done
exit $status
