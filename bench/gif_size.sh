#!/usr/bin/env bash
# The default GIF (one cycle, 640 × 480) against gifsicle -O3 of the same
# frames: our size, gifsicle's, their ratio, and our export time. gifsicle is
# only a yardstick here (apt install gifsicle); without it the script says so
# and reports our own figures.
#   bench/gif_size.sh [EXPORTER]   (default: build/tools/kettlebarn-export)
set -euo pipefail
exporter=$(realpath "${1:-$(dirname "$0")/../${BUILD_DIR:-build}/tools/kettlebarn-export}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Wall time, and processor time, which other work on a shared machine
# disturbs less.
TIMEFORMAT='%R %U'
times=$( { time "$exporter" advert.gif >/dev/null; } 2>&1 | tail -1)
ours=$(stat -c %s advert.gif)
read -r wall cpu <<<"$times"
printf 'ours:     %d bytes in %s s (%s s of processor time)\n' "$ours" "$wall" "$cpu"

if ! command -v gifsicle >/dev/null; then
  echo "gifsicle: not installed, no comparison (apt install gifsicle)"
  exit 0
fi
gifsicle -O3 advert.gif -o smallest.gif
theirs=$(stat -c %s smallest.gif)
printf 'gifsicle: %d bytes (-O3 of the same frames)\n' "$theirs"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio:    %.4f (ours / gifsicle)\n", a / b }'
