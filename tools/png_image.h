// Intro frames as an indexed PNG: 8 bits a pixel, the 256 palette entries
// widened to 8-bit components. For the exporter.
#pragma once
#include <cstdint>

#include "display/vga_palette.h"
#include "tools/gif_animation.h"
#include "tools/pixel_scale.h"

// Encodes `rows` rows of page width (one page, or pages one below the other)
// through `sink`; throws WriteError if libpng fails or the sink throws.
void WritePng(const ByteSink& sink, const uint8_t* pixels, int rows, const Palette& palette, PixelScale scale);
