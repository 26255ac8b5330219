// The glyph module: the built-in 8 × 16 font and the one operation that draws
// a character of it. The letter reveal places the cursor and calls DrawGlyph;
// the frame driver runs InitGlyphs first at start-up and later points
// FontTarget at the draw page.
#pragma once
#include <cstdint>

#include "screen/page.h"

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

// Top left corner of the next glyph's cell.
extern int16_t FontX;
extern int16_t FontY;
// The page glyphs are drawn into.
extern PageRef FontTarget;

// Cursor to (0, 0), target to the screen.
void InitGlyphs();

// Sets the glyph of code at the cursor to GlyphColour, leaving its clear
// pixels as they were, then moves the cursor 8 columns right. Pixels of a
// cell that fall outside the page are left out.
void DrawGlyph(uint8_t code);

// Back to the zero start; called by ZeroIntroState.
void ZeroGlyphState();
