#!/usr/bin/env bash
# Starts the headless program under ever smaller data limits (prlimit), from
# where it runs down to where the system's loader itself can no longer start
# it, and checks that at every limit in between it either runs or stops with
# the intro's own runtime error: the 203 line on standard output, exact to
# the byte, and status 203; never a crash or an abort of its own.
set -uo pipefail
program=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
stops=0
for ((kib = 2048; kib >= 64; kib -= 4)); do
  prlimit --data=$((kib * 1024)) "$program" 1 >"$out" 2>"$err"
  status=$?
  [ "$status" -eq 0 ] && continue
  # Below some limit the loader fails before the program's own code runs.
  if grep -q "error while loading shared libraries" "$err" || [ "$status" -eq 127 ]; then
    echo "from $kib KiB the loader cannot start the program; $stops limits above it stopped with 203"
    [ "$stops" -gt 0 ] || { echo "no limit gave the runtime error"; exit 1; }
    exit 0
  fi
  if [ "$status" -ne 203 ] ||
    ! { cmp -s "$out" <(printf 'Runtime error 203 at 0000:0004.\r\n') ||
      cmp -s "$out" <(printf 'Runtime error 203 at 0000:0005.\r\n'); }; then
    echo "at a limit of $kib KiB: status $status, output:$(od -An -c "$out" | tr -s ' '), error: $(head -c 200 "$err")"
    exit 1
  fi
  stops=$((stops + 1))
done
echo "the program ran even with 64 KiB of data"
exit 1
