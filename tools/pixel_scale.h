// Enlarging frames for export: every page pixel becomes a block of
// width × height output pixels, nearest neighbour.
#pragma once
#include <cstdint>

struct PixelScale {
  int width = 1;
  int height = 1;
};

PixelScale ScaleFor(int scale, bool aspect);

// Writes source[0..count) into out with every pixel repeated `repeat` times.
void WidenRow(const uint8_t* source, int count, int repeat, uint8_t* out);
