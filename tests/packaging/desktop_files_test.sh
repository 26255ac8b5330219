#!/usr/bin/env bash
# The desktop program's menu entry and AppStream metadata as installed:
# valid by desktop-file-validate and appstreamcli, the entry named by the
# metadata's ID and launching it, its program and icon installed, the
# newest release the project's version.
#
#   desktop_files_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
  if ! command -v "${tool%:*}" >/dev/null; then
    echo "${tool%:*} not found (apt-get install ${tool#*:}): skipped"
    exit 77
  fi
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }
status=0
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null)
if [ "$(wc -w <<<"$metainfo")" -ne 1 ]; then
  echo "not one metainfo file in share/metainfo: $metainfo"
  exit 1
fi
id=$(basename "$metainfo" .metainfo.xml)
entry=$prefix/share/applications/$id.desktop

if ! desktop-file-validate "$entry"; then
  echo "desktop-file-validate fails $entry"
  status=1
fi
if ! appstreamcli validate --no-net "$metainfo"; then
  echo "appstreamcli validate fails $metainfo"
  status=1
fi
# What the two files say of each other and of the install.
field() { sed -n "s/^$1=//p" "$entry"; }
grep -q "<id>$id</id>" "$metainfo" || { echo "the metainfo's <id> is not $id, its file's name"; status=1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "the metainfo does not launch $id.desktop"; status=1; }
program=$(field Exec | cut -d' ' -f1)
[ -x "$prefix/bin/$program" ] || { echo "the entry runs $program, which is not installed in bin/"; status=1; }
icon=$(field Icon)
compgen -G "$prefix/share/icons/hicolor/*/apps/$icon.[ps][nv]g" >/dev/null ||
  { echo "the entry's icon $icon is not installed under share/icons/hicolor"; status=1; }
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || { echo "the metainfo's newest release is $newest, the project's version $version"; status=1; }
[ $status -eq 0 ] && echo "$id: entry and metadata valid, program and icon installed"
exit $status
