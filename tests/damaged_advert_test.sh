#!/usr/bin/env bash
# A Linux program whose advert block fails each of its checks in turn: one
# line on standard error, "PROGRAM: what is wrong", naming the check; exit
# status 3; nothing on standard output.
#
#   damaged_advert_test.sh kettlebarn-damage-advert PROGRAM [ARGUMENT...]
set -uo pipefail
damage=$1 program=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$program")
status=0
for entry in tag:missing version:version size:sizes checksum:checksum limits:limits; do
  fault=${entry%%:*} word=${entry#*:}
  mkdir "$work/$fault"
  copy=$work/$fault/$name
  "$damage" "$program" "$copy" "$fault" || exit 1
  chmod +x "$copy"
  (cd "$work" && "$copy" "$@" >"$work/$fault.out" 2>"$work/$fault.err")
  code=$?
  if [ "$code" -ne 3 ] || [ -s "$work/$fault.out" ] || [ "$(wc -l <"$work/$fault.err")" != 1 ] ||
    ! grep -q "^$name: the advert block .*$word" "$work/$fault.err"; then
    echo "$fault: status $code, standard error:"
    cat "$work/$fault.err"
    status=1
  else
    echo "$fault: $(cat "$work/$fault.err")"
  fi
done
exit $status
