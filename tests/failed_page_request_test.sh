#!/usr/bin/env bash
# A program whose page requests are made to fail by a preloaded allocator,
# once the first and once the second: the runtime error 203 line on standard
# output, exact to the byte and naming the start-up step that failed (4 or
# 5), status 203, and nothing on standard error (the desktop program must not
# have tried to open its display).
#
#   failed_page_request_test.sh PROGRAM PRELOAD [ARGUMENT...]
set -uo pipefail
program=$1 preload=$2
shift 2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
for request in 1 2; do
  KETTLEBARN_FAIL_PAGE_REQUEST=$request LD_PRELOAD=$preload timeout 20 "$program" "$@" >"$out" 2>"$err"
  code=$?
  expected=$(printf 'Runtime error 203 at 0000:%04d.\r\n_' $((request + 3)))
  if [ "$code" -ne 203 ] || [ "$(cat "$out"; printf _)" != "$expected" ] || [ -s "$err" ]; then
    echo "request $request failing: status $code, standard output:$(od -An -c "$out" | tr -s ' ')"
    echo "standard error: $(cat "$err")"
    status=1
  else
    echo "request $request failing: status 203, standard output:$(od -An -c "$out" | tr -s ' ')"
  fi
done
exit $status
