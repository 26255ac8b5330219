// Intro frames as an indexed PNG: 8 bits a pixel, the 256 palette entries
// widened to 8-bit components. For the exporter.
#pragma once
#include <cstdint>

#include "display/vga_palette.h"
#include "tools/gif_animation.h"
#include "tools/pixel_scale.h"

// Encodes `count` pages, one below the other and each enlarged by `scale`,
// through `sink`; throws WriteError if libpng fails or the sink throws.
void WritePng(const ByteSink& sink, const uint8_t* pages, int count, const Palette& palette, PixelScale scale);
