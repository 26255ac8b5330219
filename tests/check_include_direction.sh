#!/usr/bin/env bash
# Includes run downwards only: the core folders, the screen contract and the
# page layer a build names in its place (dos/dos_page.h) name no host, no
# host helper, no tool and no test; the drawing modules name nothing of the
# frame driver (they take the pages from pages/); and the rooms the hosts
# share (display/, hosted/) name no host, tool or test either.
#
#   check_include_direction.sh SOURCE_DIR
set -uo pipefail
cd "$1"
hosts='desktop|headless|web|dos|windows|hosted|display|tools|converter|maker|cross|tests|bench'
upwards=$(
  for folder in main pages screen advert_block backdrop glowline glyphs light mesh text; do
    grep -nE "#include \"($hosts)/" "$folder"/*
    [ "$folder" = main ] || grep -nE '#include "main/' "$folder"/*
  done
  # The page layer a build names for screen/page.h is part of the contract.
  grep -nE '#include "' dos/dos_page.h
  for folder in display hosted; do
    grep -nE "#include \"(desktop|headless|web|dos|windows|tools|converter|maker|cross|tests|bench)/" "$folder"/*
  done
)
if [ -n "$upwards" ]; then
  echo "includes that run upwards:"
  echo "$upwards"
  exit 1
fi
