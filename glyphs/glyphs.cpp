#include "glyphs/glyphs.h"

#include "glyphs/glyph_font.h"
#include "screen/screen.h"

int16_t FontX;
int16_t FontY;
PageRef FontTarget;

// Not defined anywhere: a malformed row in font.inc makes the font's constant
// evaluation call it, which fails the build and names the problem.
void FontRowsMustBeEightOfDotOrHash();
void FontMustHoldSixteenRowsForEachOf256Codes();

static consteval uint8_t RowByte(const char* row) {
  uint8_t bits = 0;
  for (int column = 0; column < GlyphWidth; ++column) {
    if (row[column] == '#') {
      bits |= static_cast<uint8_t>(0x80 >> column);
    } else if (row[column] != '.') {
      FontRowsMustBeEightOfDotOrHash();
    }
  }
  if (row[GlyphWidth] != '\0') FontRowsMustBeEightOfDotOrHash();
  return bits;
}

// The face is kept as a picture, one string of '.' and '#' a pixel row, and
// turned into row bytes while compiling.
static consteval GlyphFont BuildFontData() {
  const char* rows[] = {
#include "glyphs/font.inc"
  };
  if (sizeof rows / sizeof rows[0] != GlyphCount * GlyphHeight) {
    FontMustHoldSixteenRowsForEachOf256Codes();
  }
  GlyphFont font{};
  for (uint16_t i = 0; i < GlyphCount * GlyphHeight; ++i) font.bytes[i] = RowByte(rows[i]);
  return font;
}

constinit const GlyphFont FontData = BuildFontData();

void ZeroGlyphState() {
  FontX = 0;
  FontY = 0;
  FontTarget = PageRef{};
}

void InitGlyphs() {
  FontX = 0;
  FontY = 0;
  FontTarget = ScreenPage();
}

void DrawGlyph(uint8_t code) {
  const uint16_t first = static_cast<uint16_t>(code * GlyphHeight);
  // Held apart from the module's state: otherwise every pixel written could
  // have changed them, and they would be read again for the next.
  const PageRef page = FontTarget;
  const int left = FontX;
  const int top = FontY;
  const bool wholeRows = left >= 0 && left <= PageWidth - GlyphWidth;
  for (uint16_t r = 0; r < GlyphHeight; ++r) {
    const int y = top + r;
    const uint8_t bits = FontData[first + r];
    if (bits == 0 || y < 0 || y >= PageHeight) continue;
    const uint16_t rowStart = static_cast<uint16_t>(y * PageWidth);
    if (wholeRows) {
      PageSetBits(page, static_cast<uint16_t>(rowStart + left), bits, GlyphColour);
      continue;
    }
    for (uint16_t c = 0; c < GlyphWidth; ++c) {
      const int x = left + c;
      if ((bits & (0x80 >> c)) != 0 && x >= 0 && x < PageWidth) {
        PagePut(page, static_cast<uint16_t>(rowStart + x), GlyphColour);
      }
    }
  }
  FontX = static_cast<int16_t>(FontX + GlyphWidth);
}
