// Looking at pages while writing tests: a PNG for a person, or a region as
// text for a failure message.
#pragma once
#include <cstdint>
#include <string>

#include "display/vga_palette.h"

// Writes the page through the palette (6-bit components) as an RGB PNG,
// every pixel `scale` times wide and tall. Returns false if it cannot write.
bool SavePagePng(const std::string& path, const uint8_t* page, const Palette& palette, int scale = 2);

// Rows y to y + height − 1, columns x to x + width − 1, as two hex digits a
// pixel and one line a row.
std::string PageRegionText(const uint8_t* page, int x, int y, int width, int height);
