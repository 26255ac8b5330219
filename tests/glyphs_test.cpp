// The glyph module: drawing a glyph into a page, and the rules of the face.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "glyphs/glyph_font.h"
#include "glyphs/glyphs.h"
#include "main/intro.h"
#include "headless/headless.h"
#include "screen/screen.h"
#include "tests/intro_runner.h"
#include "tests/scratch_page.h"

constexpr uint8_t FullBlock = 219;

static uint8_t GlyphRow(uint8_t code, int row) { return FontData[static_cast<uint16_t>(code * GlyphHeight + row)]; }

static bool GlyphPixel(uint8_t code, int column, int row) { return (GlyphRow(code, row) & (0x80 >> column)) != 0; }

// First and last row with a set pixel; -1 for a blank glyph.
static int TopRow(uint8_t code) {
  for (int row = 0; row < GlyphHeight; ++row) {
    if (GlyphRow(code, row) != 0) return row;
  }
  return -1;
}

static int BottomRow(uint8_t code) {
  for (int row = GlyphHeight - 1; row >= 0; --row) {
    if (GlyphRow(code, row) != 0) return row;
  }
  return -1;
}

// The rows in which a column has a set pixel, one bit a row.
static uint16_t ColumnRows(uint8_t code, int column) {
  uint16_t rows = 0;
  for (int row = 0; row < GlyphHeight; ++row) {
    if (GlyphPixel(code, column, row)) rows |= static_cast<uint16_t>(1u << row);
  }
  return rows;
}

static int PixelCount(uint8_t code) {
  int count = 0;
  for (int row = 0; row < GlyphHeight; ++row) count += std::popcount(GlyphRow(code, row));
  return count;
}

// A guarded page with a busy pattern of dark and bright values.
class GlyphPage : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  void Reset() {
    page_ = ScratchPage();
    for (size_t i = 0; i < PageSize; ++i) Page()[i] = static_cast<uint8_t>(i * 37 + 11);
    FontTarget = page_.Ref();
  }

  uint8_t* Page() { return page_.Pixels(); }
  std::vector<uint8_t> PageNow() { return PageBytes(Page()); }
  bool GuardsIntact() const { return page_.GuardsIntact(); }

  // Where the cell of code at (x, y) covers a pixel of the page and the
  // glyph has that pixel set, the page shows 32; elsewhere it is unchanged.
  static void ExpectGlyphOver(std::vector<uint8_t>& page, uint8_t code, int x, int y) {
    for (int offset = 0; offset < PageSize; ++offset) {
      const int column = offset % PageWidth - x;
      const int row = offset / PageWidth - y;
      if (column >= 0 && column < GlyphWidth && row >= 0 && row < GlyphHeight && GlyphPixel(code, column, row)) {
        page[offset] = GlyphColour;
      }
    }
  }

  static void Draw(uint8_t code, int16_t x, int16_t y) {
    FontX = x;
    FontY = y;
    DrawGlyph(code);
  }

 private:
  ScratchPage page_;
};

TEST_F(GlyphPage, SetsTheGlyphsPixelsTo32AndLeavesTheRestAsItWas) {
  struct Case {
    uint8_t code;
    int16_t x, y;
  };
  for (const Case& c : {Case{'a', 100, 50}, Case{'&', 0, 0}, Case{'g', 24, 137}, Case{'#', 312, 184},
                        Case{FullBlock, 200, 100}}) {
    Reset();
    std::vector<uint8_t> expected = PageNow();
    ExpectGlyphOver(expected, c.code, c.x, c.y);
    ASSERT_NE(expected, PageNow()) << "glyph " << int(c.code) << " sets no pixel over this pattern";
    Draw(c.code, c.x, c.y);
    EXPECT_TRUE(SamePixels(Page(), expected.data())) << "glyph " << int(c.code) << " at " << c.x << ", " << c.y;
    EXPECT_EQ(FontX, c.x + 8);
    EXPECT_EQ(FontY, c.y);
  }
}

TEST_F(GlyphPage, SetPixelsBecome32WhateverLayThereAndRows14And15AreNeverWritten) {
  for (uint8_t before : {0, 31, 32, 33, 63, 200, 255}) {
    std::fill(Page(), Page() + PageSize, before);
    Draw(FullBlock, 40, 20);
    for (int row = 0; row < GlyphHeight; ++row) {
      for (int column = 0; column < GlyphWidth; ++column) {
        const uint8_t pixel = Page()[(20 + row) * PageWidth + 40 + column];
        EXPECT_EQ(pixel, row < 14 ? GlyphColour : before) << "row " << row << " over " << int(before);
      }
    }
  }
}

TEST_F(GlyphPage, BlankCodesChangeNothingButStillAdvance) {
  const std::vector<uint8_t> before = PageNow();
  for (uint8_t code : {0, 32, 255}) {
    Draw(code, 160, 100);
    EXPECT_TRUE(SamePixels(Page(), before.data())) << "code " << int(code);
    EXPECT_EQ(FontX, 168);
    EXPECT_EQ(FontY, 100);
  }
}

TEST_F(GlyphPage, TwoCallsInARowDrawTwoCellsSideBySide) {
  std::vector<uint8_t> expected = PageNow();
  ExpectGlyphOver(expected, 'm', 40, 60);
  ExpectGlyphOver(expected, 'w', 48, 60);
  Draw('m', 40, 60);
  DrawGlyph('w');
  EXPECT_TRUE(SamePixels(Page(), expected.data()));
  EXPECT_EQ(FontX, 56);
  EXPECT_EQ(FontY, 60);
}

TEST_F(GlyphPage, CellsReachingOverAnEdgeDrawOnlyTheirPixelsInsideThePage) {
  struct Case {
    int16_t x, y;
  };
  // Over each edge and corner, just outside, and far away in every direction.
  for (const Case& c : {Case{-4, 10}, Case{316, 10}, Case{100, -6}, Case{100, 190}, Case{-5, -9}, Case{317, 195},
                        Case{-8, 10}, Case{320, 10}, Case{100, -16}, Case{100, 200}, Case{-32768, -32768},
                        Case{32767, 32767}, Case{32760, 0}, Case{0, 32760}}) {
    for (uint8_t code : {FullBlock, uint8_t('k')}) {
      Reset();
      std::vector<uint8_t> expected = PageNow();
      ExpectGlyphOver(expected, code, c.x, c.y);
      Draw(code, c.x, c.y);
      EXPECT_TRUE(GuardsIntact()) << "glyph " << int(code) << " at " << c.x << ", " << c.y;
      EXPECT_TRUE(SamePixels(Page(), expected.data())) << "glyph " << int(code) << " at " << c.x << ", " << c.y;
      EXPECT_EQ(FontX, static_cast<int16_t>(c.x + 8));
    }
  }
  // The corner cells keep the pixels that fall inside.
  Reset();
  Draw(FullBlock, 316, 195);
  EXPECT_EQ(Page()[PageSize - 1], GlyphColour);
  EXPECT_EQ(Page()[195 * PageWidth + 316], GlyphColour);
  Draw(FullBlock, -5, -9);
  EXPECT_EQ(Page()[0], GlyphColour);
  EXPECT_EQ(Page()[4 * PageWidth + 2], GlyphColour);
}

TEST(GlyphStartUp, CursorStartsAtZeroAndTheTargetMovesFromTheScreenToTheDrawPage) {
  ResetHeadlessScreen();
  ZeroIntroState();
  InitGlyphs();
  EXPECT_EQ(FontTarget.base, ScreenPage().base);
  EXPECT_EQ(FontX, 0);
  EXPECT_EQ(FontY, 0);

  StartFreshIntro();
  EXPECT_EQ(FontTarget.base, DrawPage.base);
  EXPECT_EQ(FontX, 0);
  EXPECT_EQ(FontY, 0);

  FontX = 24;
  FontY = 137;
  DrawGlyph('k');
  ZeroIntroState();
  EXPECT_EQ(FontTarget.base, nullptr);
  EXPECT_EQ(FontX, 0);
  EXPECT_EQ(FontY, 0);
}

TEST(Face, Rows14And15AreBlankEverywhereAndOnlyCodes0And32And255AreBlank) {
  for (int code = 0; code < GlyphCount; ++code) {
    EXPECT_EQ(GlyphRow(code, 14), 0) << "code " << code;
    EXPECT_EQ(GlyphRow(code, 15), 0) << "code " << code;
    const bool blank = code == 0 || code == ' ' || code == 255;
    EXPECT_EQ(PixelCount(code) == 0, blank) << "code " << code;
  }
}

TEST(Face, CapitalsAndDigitsStandOnRows2To11WithOnlyJAndQReachingLower) {
  std::string tall = "0123456789";
  for (char c = 'A'; c <= 'Z'; ++c) tall += c;
  for (char c : tall) {
    EXPECT_EQ(TopRow(c), 2) << c;
    if (c == 'J' || c == 'Q') {
      EXPECT_GT(BottomRow(c), 11) << c;
      EXPECT_NE(GlyphRow(c, 11), 0) << c << " leaves the baseline";
    } else {
      EXPECT_EQ(BottomRow(c), 11) << c;
    }
  }
}

TEST(Face, LowerCaseSharesXHeightBaselineAscendersAndDescenders) {
  const std::string ascenders = "bdfhkl", dotted = "ij", descenders = "gjpqy";
  for (char c = 'a'; c <= 'z'; ++c) {
    EXPECT_NE(GlyphRow(c, 5), 0) << c << " misses the x-height";
    EXPECT_NE(GlyphRow(c, 11), 0) << c << " misses the baseline";
    if (ascenders.find(c) != std::string::npos) {
      EXPECT_EQ(TopRow(c), 1) << c;
    } else if (dotted.find(c) != std::string::npos) {
      // The dot on row 2, apart from the stem below.
      EXPECT_EQ(TopRow(c), 2) << c;
      EXPECT_EQ(GlyphRow(c, 4), 0) << c;
    } else if (c == 't') {
      EXPECT_GT(TopRow(c), 1) << c << " rises as high as the ascenders";
      EXPECT_LT(TopRow(c), 5) << c << " does not rise above the x-height";
    } else {
      EXPECT_EQ(TopRow(c), 5) << c;
    }
    EXPECT_EQ(BottomRow(c), descenders.find(c) != std::string::npos ? 13 : 11) << c;
  }
}

TEST(Face, LettersUseTheWholeWidthOfTheCell) {
  for (char first : {'A', 'a'}) {
    uint16_t leftmost = 0, rightmost = 0;
    for (char c = first; c < first + 26; ++c) {
      leftmost |= ColumnRows(c, 0);
      rightmost |= ColumnRows(c, 7);
    }
    EXPECT_NE(leftmost, 0) << "no letter from " << first << " reaches column 0";
    EXPECT_NE(rightmost, 0) << "no letter from " << first << " reaches column 7";
  }
}

// Which arms a box-drawing piece has: 0 none, 1 single, 2 double.
struct BoxPiece {
  uint8_t code;
  int up, down, left, right;
};
constexpr BoxPiece BoxPieces[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
    {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
    {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
    {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
    {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
    {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

TEST(Face, BoxPiecesMeetTheirNeighboursOnTheSameRowsAndColumns) {
  constexpr uint8_t SingleVertical = 179, DoubleVertical = 186;
  constexpr uint16_t SingleRows = 1u << 7, DoubleRows = (1u << 5) | (1u << 7);
  auto verticalAt = [](int arm) { return arm == 0 ? 0 : GlyphRow(arm == 1 ? SingleVertical : DoubleVertical, 0); };
  auto horizontalAt = [&](int arm) { return arm == 0 ? 0 : arm == 1 ? SingleRows : DoubleRows; };
  ASSERT_EQ(std::popcount(GlyphRow(SingleVertical, 0)), 1);
  ASSERT_EQ(std::popcount(GlyphRow(DoubleVertical, 0)), 2);
  for (const BoxPiece& piece : BoxPieces) {
    // Up and down arms run to rows 0 and 13 in the columns of the plain
    // verticals; left and right arms leave the cell on rows 7, or 5 and 7.
    EXPECT_EQ(GlyphRow(piece.code, 0), verticalAt(piece.up)) << "code " << int(piece.code);
    EXPECT_EQ(GlyphRow(piece.code, 13), verticalAt(piece.down)) << "code " << int(piece.code);
    EXPECT_EQ(ColumnRows(piece.code, 0), horizontalAt(piece.left)) << "code " << int(piece.code);
    EXPECT_EQ(ColumnRows(piece.code, 7), horizontalAt(piece.right)) << "code " << int(piece.code);
  }
}

TEST(Face, BlocksFillRows0To13AndShadesDarkenInTurn) {
  constexpr uint8_t Full = 219, Lower = 220, Left = 221, Right = 222, Upper = 223;
  for (int row = 0; row < 14; ++row) {
    EXPECT_EQ(GlyphRow(Full, row), 0xFF) << "row " << row;
    EXPECT_EQ(GlyphRow(Left, row) | GlyphRow(Right, row), 0xFF) << "row " << row;
    EXPECT_EQ(GlyphRow(Left, row) & GlyphRow(Right, row), 0) << "row " << row;
    EXPECT_EQ(GlyphRow(Left, row), GlyphRow(Left, 0)) << "row " << row;
    EXPECT_EQ(GlyphRow(Upper, row) | GlyphRow(Lower, row), 0xFF) << "row " << row;
    EXPECT_EQ(GlyphRow(Upper, row) & GlyphRow(Lower, row), 0) << "row " << row;
    for (uint8_t shade : {176, 177, 178}) EXPECT_NE(GlyphRow(shade, row), 0) << "shade " << int(shade);
  }
  EXPECT_EQ(PixelCount(Left), PixelCount(Right));
  EXPECT_EQ(PixelCount(Upper), PixelCount(Lower));
  EXPECT_LT(PixelCount(176), PixelCount(177));
  EXPECT_LT(PixelCount(177), PixelCount(178));
  EXPECT_LT(PixelCount(178), PixelCount(Full));
}
