#include "tools/pixel_scale.h"

#include <cstring>

#include "display/pixel_shape.h"

PixelScale ScaleFor(int scale, bool aspect) {
  const int wide = aspect ? PixelShapeWidth : 1, tall = aspect ? PixelShapeHeight : 1;
  return {PageWidth * scale * wide, PageHeight * scale * tall};
}

void ScaleRow(const PixelScale& scale, const uint8_t* pageRow, int first, int end, uint8_t* out) {
  if (scale.width == PageWidth) {
    std::memcpy(out, pageRow + first, static_cast<size_t>(end - first));
    return;
  }
  // Column x shows page column x · 320 / width: step the quotient and its
  // remainder instead of dividing for every pixel.
  int column = scale.PageColumn(first);
  int remainder = static_cast<int>(int64_t{first} * PageWidth - int64_t{column} * scale.width);
  for (int x = first; x < end; ++x) {
    *out++ = pageRow[column];
    remainder += PageWidth;
    while (remainder >= scale.width) {
      remainder -= scale.width;
      ++column;
    }
  }
}

void ScalePageToColours(const PixelScale& scale, const uint8_t* page, const uint32_t* colours, uint32_t* out,
                        int stride, uint8_t* row) {
  for (int y = 0; y < scale.height; ++y) {
    ScaleRow(scale, page + scale.PageRow(y) * PageWidth, 0, scale.width, row);
    uint32_t* line = out + static_cast<size_t>(y) * stride;
    for (int x = 0; x < scale.width; ++x) line[x] = colours[row[x]];
  }
}
