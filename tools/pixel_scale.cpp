#include "tools/pixel_scale.h"

#include <cstring>

#include "display/pixel_shape.h"

PixelScale ScaleFor(int scale, bool aspect) {
  return aspect ? PixelScale{scale * PixelShapeWidth, scale * PixelShapeHeight} : PixelScale{scale, scale};
}

void WidenRow(const uint8_t* source, int count, int repeat, uint8_t* out) {
  if (repeat == 1) {
    std::memcpy(out, source, static_cast<size_t>(count));
    return;
  }
  for (int x = 0; x < count; ++x) {
    std::memset(out, source[x], static_cast<size_t>(repeat));
    out += repeat;
  }
}
