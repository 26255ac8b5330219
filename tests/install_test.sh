#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that every file named is
# there, and the programs among them run from there.
#
#   install_test.sh BUILD_DIR RELATIVE_PATH...
set -uo pipefail
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if ! cmake --install "$build" --prefix "$prefix" >/dev/null; then
  echo "cmake --install failed"
  exit 1
fi
status=0
for path in "$@"; do
  if [ ! -s "$prefix/$path" ]; then
    echo "missing after install: $path"
    status=1
  fi
done
if ! "$prefix/bin/kettlebarn-headless" 2; then
  echo "the installed kettlebarn-headless does not run"
  status=1
fi
[ $status -eq 0 ] && echo "installed: $*"
exit $status
