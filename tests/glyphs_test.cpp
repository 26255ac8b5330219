// The glyph module: drawing a glyph into a page, and the rules of the face.
#include <gtest/gtest.h>

#include <vector>

#include "glyphs/glyphs.h"
#include "main/intro.h"
#include "screen/headless.h"
#include "screen/screen.h"
#include "tests/intro_runner.h"
#include "tests/page_view.h"

namespace {

constexpr uint8_t FullBlock = 219;

bool GlyphPixel(uint8_t code, int column, int row) {
  return (FontData[static_cast<uint16_t>(code * GlyphHeight + row)] & (0x80 >> column)) != 0;
}

// A page with a busy pattern of dark and bright values, inside a buffer
// whose margins on both sides must never be written.
class GlyphPage : public ::testing::Test {
 protected:
  static constexpr size_t Margin = 4096;
  static constexpr uint8_t MarginValue = 0xA5;

  void SetUp() override {
    buffer_.assign(Margin + PageSize + Margin, MarginValue);
    for (size_t i = 0; i < PageSize; ++i) Page()[i] = static_cast<uint8_t>(i * 37 + 11);
    FontTarget = PageRef{Page()};
  }

  uint8_t* Page() { return buffer_.data() + Margin; }
  std::vector<uint8_t> PageNow() { return PageBytes(Page()); }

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

  bool MarginsUntouched() {
    for (size_t i = 0; i < Margin; ++i) {
      if (buffer_[i] != MarginValue || buffer_[Margin + PageSize + i] != MarginValue) return false;
    }
    return true;
  }

  static void Draw(uint8_t code, int16_t x, int16_t y) {
    FontX = x;
    FontY = y;
    DrawGlyph(code);
  }

 private:
  std::vector<uint8_t> buffer_;
};

TEST_F(GlyphPage, SetsTheGlyphsPixelsTo32AndLeavesTheRestAsItWas) {
  struct Case {
    uint8_t code;
    int16_t x, y;
  };
  for (const Case& c : {Case{'a', 100, 50}, Case{'&', 0, 0}, Case{'g', 24, 137}, Case{'#', 312, 184},
                        Case{FullBlock, 200, 100}}) {
    SetUp();
    std::vector<uint8_t> expected = PageNow();
    ExpectGlyphOver(expected, c.code, c.x, c.y);
    ASSERT_NE(expected, PageNow()) << "glyph " << int(c.code) << " sets no pixel over this pattern";
    Draw(c.code, c.x, c.y);
    EXPECT_EQ(PageNow(), expected) << "glyph " << int(c.code) << " at " << c.x << ", " << c.y << "\n"
                                   << PageRegionText(Page(), c.x, c.y, GlyphWidth, GlyphHeight);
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
    EXPECT_EQ(PageNow(), before) << "code " << int(code);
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
  EXPECT_EQ(PageNow(), expected) << PageRegionText(Page(), 40, 60, 16, 16);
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
      SetUp();
      std::vector<uint8_t> expected = PageNow();
      ExpectGlyphOver(expected, code, c.x, c.y);
      Draw(code, c.x, c.y);
      EXPECT_TRUE(MarginsUntouched()) << "glyph " << int(code) << " at " << c.x << ", " << c.y;
      EXPECT_EQ(PageNow(), expected) << "glyph " << int(code) << " at " << c.x << ", " << c.y;
      EXPECT_EQ(FontX, static_cast<int16_t>(c.x + 8));
    }
  }
  // The corner cells keep the pixels that fall inside.
  SetUp();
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

}  // namespace
