# Sourced by the DOS tests: runs DOSBox on a work directory, its c/ folder
# mounted as drive C:, through a batch of commands, and ends it after them.
#
#   dosbox_session WORK CYCLES COMMAND...
#
# CYCLES is DOSBox's cycles setting ("max", "fixed 7800"); DOSBOX_CORE picks
# the emulation core (default auto, which is the interpreter in real mode;
# dynamic translates and runs the most frames a second). Without DISPLAY
# set, SDL's dummy video driver stands in for a screen. A session that has
# not ended after DOSBOX_TIMEOUT seconds (default 300) is stopped and fails.
# Ends the test as skipped (status 77, which CTest takes so) where DOSBox is
# not installed; the README's test command installs it.
require_dosbox() {
  command -v dosbox >/dev/null || { echo "skipped: dosbox is not installed (scripts/setup test installs it)"; exit 77; }
}

dosbox_session() {
  local work=$1 cycles=$2
  shift 2
  if ! command -v dosbox >/dev/null; then
    echo "dosbox is not installed (scripts/setup test installs it)"
    return 1
  fi
  {
    cat <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
[cpu]
core=${DOSBOX_CORE:-auto}
cputype=386
cycles=$cycles
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[dos]
xms=false
ems=false
umb=false
[autoexec]
mount c "$work/c"
c:
CONF
    printf '%s\n' "$@"
    echo exit
  } >"$work/dosbox.conf"
  # Never SDL's fall-back drivers (a text terminal would do): X11 or none.
  local video=(SDL_VIDEODRIVER=dummy)
  [ -n "${DISPLAY:-}" ] && video=(SDL_VIDEODRIVER=x11)
  env HOME="$work" SDL_AUDIODRIVER=dummy "${video[@]}" \
    timeout "${DOSBOX_TIMEOUT:-300}" dosbox -conf "$work/dosbox.conf" -exit >"$work/dosbox.log" 2>&1
  local status=$?
  if [ "$status" -eq 124 ]; then
    echo "DOSBox did not finish within ${DOSBOX_TIMEOUT:-300} s; its log:"
    cat "$work/dosbox.log"
  fi
  return "$status"
}

# Writes to directory VMODE.COM, a program of four instructions that asks
# the video BIOS for the current mode (interrupt 10h, function 0Fh) and exits
# with it as its status, and TEXTMODE.BAT FILE, which writes "text" to FILE
# if the display is in mode 03h.
#
# DOSBox's shell opens the redirection of an IF line whether or not the
# condition holds, so batch files here decide with GOTO and write a file
# only on a line of its own; the tests check what a file says.
write_video_mode_probe() {
  printf '\xb4\x0f\xcd\x10\xb4\x4c\xcd\x21' >"$1/VMODE.COM"
  printf '%s\r\n' '@ECHO OFF' 'VMODE.COM' 'IF ERRORLEVEL 4 GOTO END' 'IF ERRORLEVEL 3 GOTO TEXT' 'GOTO END' \
    ':TEXT' 'ECHO text> %1' ':END' >"$1/TEXTMODE.BAT"
}

# True if a batch file wrote word to file (a line of its own, CR LF).
batch_wrote() {
  cmp -s "$1" <(printf '%s\r\n' "$2")
}
