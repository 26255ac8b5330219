#!/usr/bin/env bash
# kettlebarn.exe runs with nothing installed: every DLL it imports is one that
# every Windows since 7 has.
#
#   system_dlls_only.sh kettlebarn.exe
set -uo pipefail
exe=$1
objdump=$(command -v i686-w64-mingw32-objdump || command -v objdump)
imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
if [ -z "$imports" ]; then
  echo "no imports found in $exe"
  exit 1
fi
status=0
for dll in $imports; do
  case $dll in
    kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | dwmapi.dll | winmm.dll) ;;
    *) echo "imports $dll, which Windows does not bring"; status=1 ;;
  esac
done
echo "imports:" $imports "($(stat -c %s "$exe") bytes)"
exit $status
