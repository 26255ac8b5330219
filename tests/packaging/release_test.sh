#!/usr/bin/env bash
# The release: one archive, kettlebarn-VERSION/, holding exactly the
# programs for every host, the pages, the manual pages, the desktop files,
# the advert folder, the README and the licence; the Linux programs for
# x86-64 and running from there, the others the very files the build made.
#
#   release_test.sh BUILD_DIR VERSION ADVERT_DIR SCRIPT COMMAND...
# COMMAND is the release target's, given -DARCHIVE=FILE -P SCRIPT here.
set -uo pipefail
build=$1
version=$2
advert=$3
script=$4
shift 4
name=kettlebarn-$version
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
archive=$unpacked/$name.tar.gz
if ! "$@" -DARCHIVE="$archive" -P "$script" >"$unpacked/log" 2>&1; then
  cat "$unpacked/log"
  echo "the release command failed"
  exit 1
fi
grep -o "$name.tar.gz: .*" "$unpacked/log"
[ -s "$archive" ] || { echo "no $archive"; exit 1; }

expected=(README.md LICENSE
  bin/kettlebarn bin/kettlebarn-export bin/kettlebarn-headless bin/kettlebarn-advert
  share/kettlebarn/KETTLE.COM share/kettlebarn/kettlebarn.exe share/kettlebarn/kettlebarn.scr
  share/kettlebarn/kettlebarn.html
  share/kettlebarn/kettlebarn-maker.html
  share/man/man1/kettlebarn.1 share/man/man1/kettlebarn-export.1 share/man/man1/kettlebarn-headless.1
  share/man/man1/kettlebarn-advert.1
  share/applications/net.kettlebarn.kettlebarn.desktop share/metainfo/net.kettlebarn.kettlebarn.metainfo.xml
  share/icons/hicolor/scalable/apps/net.kettlebarn.kettlebarn.svg)
for file in lines.txt logo.png logo.txt colours.txt; do
  [ -e "$advert/$file" ] && expected+=("share/kettlebarn/advert/$file")
done
status=0
listed=$(tar tzf "$archive" | grep -v '/$' | sort)
wanted=$(printf "$name/%s\n" "${expected[@]}" | sort)
if [ "$listed" != "$wanted" ]; then
  echo "the archive holds other files than a release's:"
  diff <(echo "$wanted") <(echo "$listed")
  status=1
fi

tar xzf "$archive" -C "$unpacked" || exit 1
root=$unpacked/$name
for program in "$root"/bin/*; do
  # An ELF file for x86-64: the magic, 64-bit, little-endian, machine 62.
  header=$(od -An -tx1 -N20 "$program" | tr -d ' \n')
  if [ "${header:0:10}" != 7f454c4602 ] || [ "${header:10:2}" != 01 ] || [ "${header:36:4}" != 3e00 ]; then
    echo "$(basename "$program") is not an x86-64 ELF program: $header"
    status=1
  fi
done
for pair in dos/KETTLE.COM:KETTLE.COM windows/kettlebarn.exe:kettlebarn.exe windows/kettlebarn.scr:kettlebarn.scr \
            web/kettlebarn.html:kettlebarn.html \
            maker/kettlebarn-maker.html:kettlebarn-maker.html; do
  cmp -s "$build/${pair%%:*}" "$root/share/kettlebarn/${pair#*:}" || { echo "${pair#*:} is not the build's"; status=1; }
done
"$root/bin/kettlebarn-headless" 2 || { echo "the archive's kettlebarn-headless does not run"; status=1; }
# The stripped exporter still carries the programs it writes.
"$root/bin/kettlebarn-export" "$unpacked/K.COM" >/dev/null 2>&1 && cmp -s "$unpacked/K.COM" "$build/dos/KETTLE.COM" ||
  { echo "the archive's kettlebarn-export does not write the build's KETTLE.COM"; status=1; }
[ $status -eq 0 ] && echo "$name.tar.gz holds the ${#expected[@]} files of a release"
exit $status
