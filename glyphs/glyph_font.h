// For the glyph module's own files and the tests: the font as row bytes and
// the size of its cells. Other modules use glyphs/glyphs.h.
#pragma once
#include <cstdint>

constexpr uint16_t GlyphWidth = 8;
constexpr uint16_t GlyphHeight = 16;
constexpr uint16_t GlyphCount = 256;

// The colour every set pixel of a glyph takes: the first entry of the text
// and light ramp.
constexpr uint8_t GlyphColour = 32;

// 16 row bytes a glyph, code c at bytes 16c to 16c + 15, row 0 first; bit 7
// of a row byte is the leftmost column.
struct GlyphFont {
  uint8_t bytes[GlyphCount * GlyphHeight];
  constexpr uint8_t operator[](uint16_t index) const { return bytes[index]; }
};
extern const GlyphFont FontData;
