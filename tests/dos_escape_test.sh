#!/usr/bin/env bash
# Runs the DOS program in DOSBox on a virtual display (Xvfb), holds Escape
# once it is running, and checks that it ends with status 0 and leaves the
# display in text mode. Skipped (status 77) without Xvfb and xdotool.
#
#   dos_escape_test.sh KETTLE.COM
set -uo pipefail
program=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
source "$(dirname "$0")/dosbox_session.sh"
require_dosbox
work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/c"
cp "$program" "$work/c/KETTLE.COM"
write_video_mode_probe "$work/c"
printf '%s\r\n' '@ECHO OFF' 'KETTLE.COM > OUT.TXT' 'IF ERRORLEVEL 1 GOTO MODE' 'ECHO 0> STATUS.TXT' ':MODE' \
  'CALL TEXTMODE.BAT TEXT.TXT' >"$work/c/RUN.BAT"

# A display number of its own, away from the low ones other programs take
# and reuse; a number already in use makes that Xvfb exit at once. No reset
# when a client leaves, or the probe would close the door on DOSBox.
display_ready() { DISPLAY=:$1 xdotool getdisplaygeometry >/dev/null 2>&1; }
for _ in $(seq 10); do
  number=$((200 + RANDOM % 700))
  display_ready "$number" && continue
  Xvfb ":$number" -noreset -screen 0 800x600x24 -nolisten tcp 2>/dev/null &
  xvfb=$!
  for _ in $(seq 50); do
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
    display_ready "$number" && kill -0 "$xvfb" 2>/dev/null && break 2
  done
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=
done
[ -n "$xvfb" ] || { echo "Xvfb did not start: skipped"; exit 77; }
export DISPLAY=:$number

DOSBOX_TIMEOUT=120 dosbox_session "$work" max 'CALL RUN.BAT' &
session=$!

# DOSBox names the running program in its window title.
window=
for _ in $(seq 300); do
  window=$(xdotool search --name 'Program: *KETTLE' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$session" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "KETTLE.COM never showed up as running in DOSBox; its log:"
  wait "$session"
  cat "$work/dosbox.log"
  exit 1
fi
sleep 2
if ! xdotool search --name 'Program: *KETTLE' >/dev/null; then
  echo "KETTLE.COM ended before Escape was pressed"
  exit 1
fi
# Held for half a second, so that the once-a-frame read of the port sees it.
xdotool windowfocus --sync "$window" keydown Escape sleep 0.5 keyup Escape
wait "$session"
session_status=$?
[ "$session_status" -eq 0 ] || { echo "the DOSBox session failed ($session_status)"; exit 1; }
status=0
batch_wrote "$work/c/STATUS.TXT" 0 || { echo "the exit status after Escape is not 0"; status=1; }
batch_wrote "$work/c/TEXT.TXT" text || { echo "the display is not in text mode after Escape"; status=1; }
[ -s "$work/c/OUT.TXT" ] && { echo "the program wrote to standard output:"; cat "$work/c/OUT.TXT"; status=1; }
[ $status -eq 0 ] && echo "ended on Escape with status 0, in text mode"
exit $status
