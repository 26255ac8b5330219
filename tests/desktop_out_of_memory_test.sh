#!/usr/bin/env bash
# The desktop program without memory for its pages: the runtime error 203
# line on standard output, exact to the byte, status 203, and not a word about
# the display, which it must not have tried to open.
set -uo pipefail
program=$1
preload=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
LD_PRELOAD=$preload timeout 20 "$program" >"$out" 2>"$err"
status=$?
if [ "$status" -ne 203 ] || ! cmp -s "$out" <(printf 'Runtime error 203 at 0000:0004.\r\n') || [ -s "$err" ]; then
  echo "status $status, standard output:$(od -An -c "$out" | tr -s ' ')"
  echo "standard error: $(cat "$err")"
  exit 1
fi
echo "status 203, standard output:$(od -An -c "$out" | tr -s ' ')"
