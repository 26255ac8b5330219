#!/usr/bin/env bash
# The share of one core the desktop program takes while it plays full screen
# on a virtual 1920 × 1080 screen (Xvfb, no window manager: the program
# covers the screen itself, drawing as it does under one). Its own processor
# time (user and system, from /proc/PID/stat) over SECONDS, divided by the
# elapsed time; the X server's share beside it, for what presenting costs
# there. Each run starts the program afresh; the median of RUNS is the
# result. Processor time is little disturbed by other work on the machine.
#
#   bench/desktop_cpu_share.sh [KETTLEBARN] [SECONDS] [RUNS]
#
# Defaults: build/desktop/kettlebarn, 20 s, 3 runs. SDL_RENDER_DRIVER and
# the like pass through, to measure another path.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/${BUILD_DIR:-build}/desktop/kettlebarn}")
seconds=${2:-20}
runs=${3:-3}
warm_up=3
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup build)" >&2; exit 1; }
done

started=()
stop_started() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  started=()
}
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT

# Processor time of a process in clock ticks, user and system.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

# Xvfb picks a free display itself and writes its number to the given file
# descriptor once it listens.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1920x1080x24 3>"$work/display" >/dev/null 2>&1 &
server=$!
started+=("$server")
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "the X server did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

clock_ticks=$(getconf CLK_TCK)
shares=()
for run in $(seq "$runs"); do
  "$program" >/dev/null 2>&1 &
  intro=$!
  started+=("$intro")
  window=$(timeout 20 xdotool search --sync --name '^kettlebarn$' | head -1)
  for _ in $(seq 100); do
    [ "$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')" = 1920x1080 ] && break
    sleep 0.1
  done
  sleep "$warm_up"
  start=$(date +%s.%N) own=$(ticks "$intro") x=$(ticks "$server")
  sleep "$seconds"
  end=$(date +%s.%N) own_end=$(ticks "$intro") x_end=$(ticks "$server")
  kill "$intro"
  wait "$intro" 2>/dev/null || true
  started=("$server")
  share=$(awk -v a="$own" -v b="$own_end" -v s="$start" -v e="$end" -v t="$clock_ticks" \
    'BEGIN { printf "%.2f", 100 * (b - a) / t / (e - s) }')
  x_share=$(awk -v a="$x" -v b="$x_end" -v s="$start" -v e="$end" -v t="$clock_ticks" \
    'BEGIN { printf "%.2f", 100 * (b - a) / t / (e - s) }')
  echo "run $run: kettlebarn $share % of a core, the X server $x_share %"
  shares+=("$share")
done
median=$(printf '%s\n' "${shares[@]}" | sort -g |
  awk '{ v[NR] = $1 } END { printf "%.2f", (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2 }')
echo "median over $runs runs of $seconds s, full screen 1920 x 1080: kettlebarn $median % of a core"
