// The glyph module: the built-in 8 × 16 font and the one operation that draws
// a character of it. The letter reveal places the cursor and calls DrawGlyph;
// the frame driver runs InitGlyphs first at start-up and later points
// FontTarget at the draw page.
#pragma once
#include <cstdint>

#include "screen/page.h"

// Top left corner of the next glyph's cell.
extern int16_t FontX;
extern int16_t FontY;
// The page glyphs are drawn into.
extern PageRef FontTarget;

// Cursor to (0, 0), target to the screen.
void InitGlyphs();

// Sets the glyph of code at the cursor to colour 32, leaving its clear pixels
// as they were, then moves the cursor 8 columns right. Pixels of a cell that
// fall outside the page are left out.
void DrawGlyph(uint8_t code);

// Back to the zero start; called by ZeroIntroState.
void ZeroGlyphState();
