#!/usr/bin/env bash
# Links the freestanding build of the core into one object and checks that
# everything it still needs is a function of the boundary headers given
# before "--", or one of the block helpers every compiler may call.
#
#   check_freestanding_core.sh HEADER... -- OBJECT...
set -euo pipefail
headers=()
while [ "$1" != "--" ]; do
  headers+=("$1")
  shift
done
shift
combined=$(mktemp --suffix=.o)
trap 'rm -f "$combined"' EXIT
ld -r -o "$combined" "$@"
allowed=$(cat "${headers[@]}" | grep -oE '\b[A-Z][A-Za-z]+\(' | tr -d '(' | sort -u)
status=0
while read -r symbol; do
  name=$(c++filt "$symbol" | sed -E 's/\(.*//')
  case "$name" in memcpy | memset | memmove) continue ;; esac
  if ! grep -qx "$name" <<<"$allowed"; then
    echo "the core needs $name ($symbol), which is not part of the screen or system boundary"
    status=1
  fi
done < <(nm -u "$combined" | awk '{print $2}')
exit $status
