#include "tools/pixel_scale.h"

#include <cstring>

PixelScale ScaleFor(int scale, bool aspect) {
  // 320 × 5 by 200 × 6 is 1600 by 1200, the 4:3 shape of the display.
  return aspect ? PixelScale{scale * 5, scale * 6} : PixelScale{scale, scale};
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
