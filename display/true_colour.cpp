#include "display/true_colour.h"

#include "screen/page.h"
#include "display/vga_colours.h"

uint32_t TrueColour(uint8_t red, uint8_t green, uint8_t blue, PixelOrder order) {
  const uint32_t r = WidenComponent(red), g = WidenComponent(green), b = WidenComponent(blue);
  if (order == PixelOrder::Argb) return 0xFF000000u | r << 16 | g << 8 | b;
  return 0xFF000000u | b << 16 | g << 8 | r;
}

void BuildTrueColourTable(const uint8_t* palette, PixelOrder order, uint32_t* table) {
  for (int i = 0; i < 256; ++i) {
    table[i] = TrueColour(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], order);
  }
}

void ConvertPage(const uint8_t* page, const uint32_t* table, uint32_t* pixels) {
  for (uint16_t i = 0; i < PageSize; ++i) pixels[i] = table[page[i]];
}

// Compares eight bytes at a time: a frame changes thin lines and small spots,
// mostly. (Comparing rows byte by byte, testing each group with a branch, or
// converting whole changed rows all measured slower, natively and in the
// browser.)
PixelArea ConvertChangedArea(const uint8_t* page, uint8_t* converted, const uint32_t* table, uint32_t* pixels) {
  // A bit for each group of eight columns that changed anywhere (40 groups).
  uint64_t changedGroups = 0;
  int top = PageHeight, bottom = 0;
  for (int y = 0; y < PageHeight; ++y) {
    const int row = y * PageWidth;
    // First which groups changed, without a branch per group: which ones do
    // follows no pattern a processor could predict.
    uint64_t difference = 0;  // most rows are as they were: one cheap test first
    for (int g = 0; g < PageWidth / 8; ++g) {
      uint64_t now, before;
      __builtin_memcpy(&now, page + row + g * 8, 8);
      __builtin_memcpy(&before, converted + row + g * 8, 8);
      difference |= now ^ before;
    }
    if (difference == 0) continue;
    uint64_t rowGroups = 0;
    for (int g = 0; g < PageWidth / 8; ++g) {
      uint64_t now, before;
      __builtin_memcpy(&now, page + row + g * 8, 8);
      __builtin_memcpy(&before, converted + row + g * 8, 8);
      rowGroups |= static_cast<uint64_t>(now != before) << g;
    }
    if (rowGroups == 0) continue;
    changedGroups |= rowGroups;
    if (top == PageHeight) top = y;
    bottom = y + 1;
    for (uint64_t left = rowGroups; left != 0; left &= left - 1) {
      const int i = row + __builtin_ctzll(left) * 8;
      __builtin_memcpy(converted + i, page + i, 8);
      for (int k = 0; k < 8; ++k) pixels[i + k] = table[page[i + k]];
    }
  }
  if (changedGroups == 0) return PixelArea{{0, 0}, {0, 0}};
  const int left = __builtin_ctzll(changedGroups) * 8, right = (64 - __builtin_clzll(changedGroups)) * 8;
  return PixelArea{{top, bottom}, {left, right}};
}
