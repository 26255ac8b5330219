#!/usr/bin/env bash
# The manifest names the processor the program is built for: Windows refuses
# to start a program whose manifest names another ("the side-by-side
# configuration is incorrect"), which Wine does not check.
#
#   manifest_machine.sh kettlebarn.exe
set -uo pipefail
exe=$1
# The PE header's offset is at 3Ch; its machine field follows "PE\0\0".
pe=$(od -An -t u4 -j 60 -N 4 "$exe" | tr -d ' ')
machine=$(od -An -t x2 -j $((pe + 4)) -N 2 "$exe" | tr -d ' ')
case $machine in
  014c) want=x86 ;;
  8664) want=amd64 ;;
  *) echo "$exe: unknown machine type $machine"; exit 1 ;;
esac
named=$(grep -ao '<assemblyIdentity[^>]*processorArchitecture="[^"]*"' "$exe" | sed 's/.*processorArchitecture="//; s/"$//')
echo "built for $want; the manifest names ${named:-no processor}"
[ "$named" = "$want" ] || [ "$named" = "*" ]
