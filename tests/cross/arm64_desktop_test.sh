#!/usr/bin/env bash
# The desktop program for arm64 under qemu-user, through the desktop tests on
# a virtual X screen. Exits 77 (skipped) where it was not built or qemu-user
# is missing.
#
#   arm64_desktop_test.sh KETTLEBARN_ARM64 DESKTOP_TEST INTRO_FACTS TEST_NAME...
set -uo pipefail
program=$1 desktop_test=$2 facts=$3
shift 3
if [ ! -x "$program" ]; then
  echo "skipped: $program was not built (it needs g++-aarch64-linux-gnu, libsdl2-dev:arm64, libx11-dev:arm64;" \
    "scripts/setup test installs them)"
  exit 77
fi
if ! command -v qemu-aarch64 >/dev/null; then
  echo "skipped: qemu-aarch64 is not installed: qemu-user (scripts/setup test installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The desktop tests start the program as one command.
printf '#!/bin/sh\nexec qemu-aarch64 "%s" "$@"\n' "$(realpath "$program")" >"$work/kettlebarn"
chmod +x "$work/kettlebarn"
python3 "$desktop_test" "$work/kettlebarn" "$facts" "$@"
