// Enlarging frames for export, nearest neighbour: the 320 × 200 page becomes
// width × height output pixels, each showing exactly one page pixel, so the
// palette stays as it is. Output column x shows page column x · 320 / width,
// rounded down, and likewise for rows; whole-number enlargements repeat every
// page pixel the same number of times, others spread the repeats evenly.
#pragma once
#include <cstdint>

#include "screen/page.h"

struct PixelScale {
  int width = PageWidth;
  int height = PageHeight;

  int PageColumn(int x) const { return static_cast<int>(int64_t{x} * PageWidth / width); }
  int PageRow(int y) const { return static_cast<int>(int64_t{y} * PageHeight / height); }
  // The first output column or row that shows page column or row `page`;
  // with `page` one past the last, the output's width or height.
  int FirstColumn(int page) const { return static_cast<int>((int64_t{page} * width + PageWidth - 1) / PageWidth); }
  int FirstRow(int page) const { return static_cast<int>((int64_t{page} * height + PageHeight - 1) / PageHeight); }
};

// Every page pixel `scale` times in both directions, or with `aspect` 5 ×
// scale wide and 6 × scale tall (the display's 4:3).
PixelScale ScaleFor(int scale, bool aspect);

// Writes output columns first to end − 1 of the row that shows `pageRow`.
void ScaleRow(const PixelScale& scale, const uint8_t* pageRow, int first, int end, uint8_t* out);

// The whole enlarged picture in true colour: each output pixel is `colours`
// of the page pixel it shows; rows `stride` pixels apart. `row` holds one
// output row of indices on the way.
void ScalePageToColours(const PixelScale& scale, const uint8_t* page, const uint32_t* colours, uint32_t* out,
                        int stride, uint8_t* row);
