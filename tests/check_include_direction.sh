#!/usr/bin/env bash
# Includes run downwards only: the core folders and the screen contract name
# no host, no host helper, no tool and no test, and the drawing modules reach
# the frame driver only through main/pages.h.
#
#   check_include_direction.sh SOURCE_DIR
set -uo pipefail
cd "$1"
hosts='desktop|headless|web|dos|windows|hosted|display|tools|tests|bench'
upwards=$(
  for folder in main screen advert_block backdrop glowline glyphs light mesh text; do
    grep -nE "#include \"($hosts)/" "$folder"/*
    [ "$folder" = main ] || grep -n '#include "main/intro.h"' "$folder"/*
  done
)
if [ -n "$upwards" ]; then
  echo "includes that run upwards:"
  echo "$upwards"
  exit 1
fi
