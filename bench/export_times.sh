#!/usr/bin/env bash
# Every shareable format's default export of one cycle: its size and how
# long it takes (wall and processor time, the latter less disturbed by other
# work on a shared machine; the video encoders use both cores).
#   bench/export_times.sh [EXPORTER]   (default: build/tools/kettlebarn-export)
set -euo pipefail
exporter=$(realpath "${1:-$(dirname "$0")/../${BUILD_DIR:-build}/tools/kettlebarn-export}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
TIMEFORMAT='%R %U %S'
printf '%-12s %12s %9s %9s\n' output bytes "wall s" "cpu s"
for output in advert.gif advert.webp advert.mp4 advert.webm advert.mkv; do
  times=$( { time "$exporter" "$output" >/dev/null; } 2>&1 | tail -1)
  read -r wall user system <<<"$times"
  awk -v o="$output" -v b="$(stat -c %s "$output")" -v w="$wall" -v u="$user" -v s="$system" \
    'BEGIN { printf "%-12s %12d %9.2f %9.2f\n", o, b, w, u + s }'
  rm -f "$output"
done
