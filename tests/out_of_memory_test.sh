#!/usr/bin/env bash
# Starts the headless program under ever smaller data limits (prlimit) until
# it no longer runs, and checks that the first way it fails is the intro's own
# stop: the runtime error 203 line on standard output, exact to the byte, and
# status 203, never a crash or a loader error.
set -uo pipefail
program=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((kib = 2048; kib >= 64; kib -= 4)); do
  prlimit --data=$((kib * 1024)) "$program" 1 >"$out" 2>/dev/null
  status=$?
  [ "$status" -eq 0 ] && continue
  message=$(od -An -c "$out" | tr -s ' ')
  if [ "$status" -ne 203 ] ||
    ! { cmp -s "$out" <(printf 'Runtime error 203 at 0000:0004.\r\n') ||
      cmp -s "$out" <(printf 'Runtime error 203 at 0000:0005.\r\n'); }; then
    echo "at a limit of $kib KiB: status $status, output:$message"
    exit 1
  fi
  echo "at $kib KiB: status 203,$message"
  exit 0
done
echo "the program ran even with 64 KiB of data"
exit 1
