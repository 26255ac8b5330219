#!/usr/bin/env bash
# Every shareable format's default export of one cycle, a PNG sequence of it
# and the program's start (--version): the bytes and how long each takes
# (wall and processor time, the latter less disturbed by other work on a
# shared machine; the video encoders use both cores). Given a second
# exporter (an older build, say), each export is run with both in turn and
# the processor time of the first is given as a ratio of the second's, the
# median over RUNS pairs (default 1), so that the machine's drift falls out.
#   bench/export_times.sh [EXPORTER [BASELINE]]   (default: build/tools/kettlebarn-export)
#   FRAMES=1:301 bench/export_times.sh ...        (a part of the cycle instead)
set -euo pipefail
exporter=$(realpath "${1:-$(dirname "$0")/../${BUILD_DIR:-build}/tools/kettlebarn-export}")
baseline=${2:+$(realpath "$2")}
runs=${RUNS:-1}
frames=()
[ -n "${FRAMES:-}" ] && frames=(--frames "$FRAMES")
work=$(mktemp -d "${WORK_DIR:-${TMPDIR:-/tmp}}/export-times.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
TIMEFORMAT='%R %U %S'

# One run: prints bytes, wall seconds and processor seconds.
measure() {
  local program=$1 output=$2
  local times wall user system bytes
  if [ "$output" = --version ]; then
    times=$( { time "$program" --version >/dev/null; } 2>&1 | tail -1)
    bytes=0
  else
    mkdir -p frames
    times=$( { time "$program" "$output" "${frames[@]}" >/dev/null 2>&1; } 2>&1 | tail -1)
    bytes=$(cat "$output" frames/*.png 2>/dev/null | wc -c)
    rm -rf frames "$output"
  fi
  read -r wall user system <<<"$times"
  awk -v b="$bytes" -v w="$wall" -v u="$user" -v s="$system" 'BEGIN { printf "%d %.3f %.3f\n", b, w, u + s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

if [ -z "$baseline" ]; then
  printf '%-18s %12s %9s %9s\n' output bytes "wall s" "cpu s"
else
  printf '%-18s %12s %9s %9s %12s %9s %9s %7s\n' output bytes "wall s" "cpu s" "base bytes" "wall s" "cpu s" "cpu/base"
fi
for output in advert.gif advert.webp advert.mp4 advert.webm advert.mkv frames/f%04d.png --version; do
  ratios=()
  for _ in $(seq "$runs"); do
    read -r bytes wall cpu <<<"$(measure "$exporter" "$output")"
    if [ -n "$baseline" ]; then
      read -r base_bytes base_wall base_cpu <<<"$(measure "$baseline" "$output")"
      ratios+=("$(awk -v a="$cpu" -v b="$base_cpu" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')")
    fi
  done
  if [ -z "$baseline" ]; then
    printf '%-18s %12d %9.2f %9.2f\n' "$output" "$bytes" "$wall" "$cpu"
  else
    ratio=$(printf '%s\n' "${ratios[@]}" | median)
    printf '%-18s %12d %9.2f %9.2f %12d %9.2f %9.2f %7.3f\n' "$output" "$bytes" "$wall" "$cpu" "$base_bytes" "$base_wall" \
      "$base_cpu" "$ratio"
  fi
done
