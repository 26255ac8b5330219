// Palette indices to 32-bit colour, for the hosts that show pages on
// true-colour displays (desktop, web page, exporter). Not part of the core.
#pragma once
#include <cstdint>

// Where a 32-bit pixel keeps its components. Alpha is always the top byte and
// always opaque.
enum class PixelOrder : uint8_t {
  Argb,  // 0xAARRGGBB as a word (SDL's ARGB8888)
  Abgr,  // red, green, blue, alpha as bytes in little-endian memory (canvas ImageData)
};

// One entry: 6-bit components (0 to 63), widened to 8 bits.
uint32_t TrueColour(uint8_t red, uint8_t green, uint8_t blue, PixelOrder order);

// Fills table[0..255] from a palette of 256 red, green, blue triples of 6 bits.
void BuildTrueColourTable(const uint8_t* palette, PixelOrder order, uint32_t* table);

// Converts the 64000 palette indices of a page into 64000 pixels through table.
void ConvertPage(const uint8_t* page, const uint32_t* table, uint32_t* pixels);

// A band of rows (or of columns), first to end − 1; empty when first == end.
struct RowBand {
  int first;
  int end;
};

// A rectangle of pixels; empty when either band is.
struct PixelArea {
  RowBand rows;
  RowBand columns;
};

// Converts only the pixels of `page` that differ from `converted`, the copy of
// the page as it was last converted, in groups of eight, and brings that copy
// up to date. Most of a frame repeats the last one, so this is far less work
// than ConvertPage; it holds only while the table stays the same. Returns the
// rectangle around every pixel converted (its columns in whole groups of
// eight).
PixelArea ConvertChangedArea(const uint8_t* page, uint8_t* converted, const uint32_t* table, uint32_t* pixels);
