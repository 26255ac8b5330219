#!/usr/bin/env bash
# Links the freestanding build of the core into one object and checks that
# everything it still needs is a function of the screen boundary (named in
# the header given first) or one of the block helpers every compiler may call.
set -euo pipefail
header=$1
shift
combined=$(mktemp --suffix=.o)
trap 'rm -f "$combined"' EXIT
ld -r -o "$combined" "$@"
allowed=$(grep -oE '\b[A-Z][A-Za-z]+\(' "$header" | tr -d '(' | sort -u)
status=0
while read -r symbol; do
  name=$(c++filt "$symbol" | sed -E 's/\(.*//')
  case "$name" in memcpy | memset | memmove) continue ;; esac
  if ! grep -qx "$name" <<<"$allowed"; then
    echo "the core needs $name ($symbol), which is not part of the screen boundary"
    status=1
  fi
done < <(nm -u "$combined" | awk '{print $2}')
exit $status
