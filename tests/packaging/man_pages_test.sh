#!/usr/bin/env bash
# The installed manual pages: each renders through man -l without a warning
# from groff, has a NAME line the manual's index reads (lexgrog), and names
# every option and command its program's --help lists.
#
#   man_pages_test.sh BUILD_DIR PAGE... [-- PROGRAM...]
# PAGEs are the pages' names (kettlebarn-export); each PROGRAM, a path in
# the build, is asked for --help.
set -uo pipefail
build=$1
shift
pages=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do pages+=("$1"); shift; done
[ $# -gt 0 ] && shift
programs=("$@")
for tool in man lexgrog; do
  if ! command -v $tool >/dev/null; then
    echo "$tool not found (apt-get install man-db): skipped"
    exit 77
  fi
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }
man1=$prefix/share/man/man1
status=0
for page in "${pages[@]}"; do
  file=$man1/$page.1
  if [ ! -s "$file" ]; then
    echo "$page: not installed in share/man/man1"
    status=1
    continue
  fi
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$prefix/warnings")
  if [ -s "$prefix/warnings" ]; then
    echo "$page: man -l warns:"
    cat "$prefix/warnings"
    status=1
  fi
  if ! grep -q "^NAME" <<<"$text" || ! grep -qi "^EXIT STATUS" <<<"$text"; then
    echo "$page: rendered without a NAME or an EXIT STATUS section"
    status=1
  fi
  index=$(lexgrog "$file")
  if ! grep -qF "\"$page - " <<<"$index"; then
    echo "$page: lexgrog reads no NAME line: $index"
    status=1
  fi
done

# Every option (--name) and command (the word after the program's name on a
# usage line) in --help has an entry of its own in the page: a tagged
# paragraph (.TP) whose tag begins with it, read with \- as -.
for program in "${programs[@]}"; do
  name=$(basename "$program")
  help=$("$program" --help)
  tags=$(sed 's/\\-/-/g' "$man1/$name.1" | sed -n '/^\.TP/{n;p}' | sed -E 's/^\.[BIR]+ +"?//')
  names=$( (grep -oE -- '--[a-z][a-z-]*' <<<"$help"; grep -oE "^(usage: +| +)$name [a-z]+" <<<"$help" | awk '{print $NF}') | sort -u)
  [ -n "$names" ] || { echo "$name: no option or command found in its --help"; status=1; }
  # The outputs --help lists (NAME.gif), against the tags without their
  # fonts, quotes and spaces.
  bare=$(sed -E 's/\\f[BIRP]//g; s/[" ]//g' <<<"$tags")
  for output in $(grep -oE '^ +NAME[^ ,]*' <<<"$help"); do
    if ! grep -qF -- "$output" <<<"$bare"; then
      echo "$name: its page has no entry for $output, which --help lists"
      status=1
    fi
  done
  for option in $names; do
    if ! grep -qE -- "^$option( |\"|$)" <<<"$tags"; then
      echo "$name: its page has no entry for $option, which --help lists"
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "pages render and name their options: ${pages[*]}"
exit $status
