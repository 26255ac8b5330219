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
