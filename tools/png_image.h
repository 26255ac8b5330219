// Intro frames as an indexed PNG: 8 bits a pixel, the 256 palette entries
// widened to 8-bit components. For the exporter.
#pragma once
#include <cstdint>

#include "display/vga_palette.h"
#include "tools/gif_animation.h"
#include "tools/pixel_scale.h"

// Encodes `count` pages, each enlarged by `scale`, through `sink`: one below
// the other in `columns` columns, left to right, the last one shorter where
// they do not come out even (its empty places in colour 0). Throws WriteError
// if libpng fails or the sink throws.
void WritePng(const ByteSink& sink, const uint8_t* pages, int count, const Palette& palette, PixelScale scale,
              int columns = 1);
