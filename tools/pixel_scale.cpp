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
  // Runs of one page pixel are filled at once.
  int x = first;
  while (x < end) {
    const int column = scale.PageColumn(x);
    const int runEnd = scale.FirstColumn(column + 1) < end ? scale.FirstColumn(column + 1) : end;
    std::memset(out + (x - first), pageRow[column], static_cast<size_t>(runEnd - x));
    x = runEnd;
  }
}
