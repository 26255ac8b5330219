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

// The desktop's variant of ConvertChangedRows below, the same loop that also
// notes the columns; kept apart because noting them made the web page's
// frame about 3 % slower in its native benchmark.
PixelArea ConvertChangedArea(const uint8_t* page, uint8_t* converted, const uint32_t* table, uint32_t* pixels) {
  PixelArea area{{PageHeight, 0}, {PageWidth, 0}};
  for (int y = 0; y < PageHeight; ++y) {
    bool changed = false;
    for (int x = 0; x < PageWidth; x += 8) {
      const int i = y * PageWidth + x;
      uint64_t now, before;
      __builtin_memcpy(&now, page + i, 8);
      __builtin_memcpy(&before, converted + i, 8);
      if (now == before) continue;
      __builtin_memcpy(converted + i, &now, 8);
      for (int k = 0; k < 8; ++k) pixels[i + k] = table[page[i + k]];
      changed = true;
      if (area.columns.first > x) area.columns.first = x;
      if (area.columns.end < x + 8) area.columns.end = x + 8;
    }
    if (!changed) continue;
    if (area.rows.first > y) area.rows.first = y;
    area.rows.end = y + 1;
  }
  if (area.rows.end == 0) area = PixelArea{{0, 0}, {0, 0}};
  return area;
}

// Compares eight bytes at a time, and converts only the groups of eight
// pixels that differ: a frame changes thin lines and small spots, mostly.
// (Comparing whole rows first, or converting whole changed rows, measured
// slower in the browser.)
RowBand ConvertChangedRows(const uint8_t* page, uint8_t* converted, const uint32_t* table, uint32_t* pixels) {
  RowBand band{PageHeight, 0};
  for (int y = 0; y < PageHeight; ++y) {
    bool changed = false;
    for (int i = y * PageWidth; i < (y + 1) * PageWidth; i += 8) {
      uint64_t now, before;
      __builtin_memcpy(&now, page + i, 8);
      __builtin_memcpy(&before, converted + i, 8);
      if (now == before) continue;
      __builtin_memcpy(converted + i, &now, 8);
      for (int k = 0; k < 8; ++k) pixels[i + k] = table[page[i + k]];
      changed = true;
    }
    if (!changed) continue;
    if (band.first > y) band.first = y;
    band.end = y + 1;
  }
  if (band.end == 0) band.first = 0;
  return band;
}
