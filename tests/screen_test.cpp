// The screen boundary as the headless host implements it, and the palette the
// intro loads through it.
#include <gtest/gtest.h>

#include <array>

#include "converter/advert.h"
#include "headless/headless.h"
#include "main/intro.h"
#include "screen/screen.h"
#include "screen/system.h"
#include "display/vga_palette.h"
#include "tests/intro_runner.h"

using Rgb = std::array<uint8_t, 3>;

static Rgb Entry(const Palette& palette, int index) {
  return {palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]};
}

TEST(Palette, TheAdvertsRampsAndTheAdaptersDefaultsAfterStartUp) {
  // Entries 0 to 95 are the advert's ramps as the converter reads them (its
  // tests check the intro's own ramps); the rest keep the adapter's default.
  StartFreshIntro();
  const auto& ramps = BuiltAdvert().palette;
  for (int i = 0; i < 96; ++i) {
    EXPECT_EQ(Entry(CurrentPalette(), i), (Rgb{ramps[3 * i], ramps[3 * i + 1], ramps[3 * i + 2]})) << "entry " << i;
  }
  struct Case {
    int index;
    Rgb rgb;
  };
  const Case defaults[] = {
      {96, {45, 63, 45}}, {103, {45, 49, 63}}, {104, {0, 0, 28}},  {128, {14, 14, 28}},
      {176, {0, 0, 16}},  {224, {11, 11, 16}}, {247, {11, 12, 16}}, {255, {0, 0, 0}},
  };
  for (const Case& c : defaults) EXPECT_EQ(Entry(CurrentPalette(), c.index), c.rgb) << "entry " << c.index;
}

TEST(Palette, VgaDefaultsBelowTheProgrammedRange) {
  EXPECT_EQ(Entry(VgaDefaultPalette, 6), (Rgb{42, 21, 0}));
  EXPECT_EQ(Entry(VgaDefaultPalette, 20), (Rgb{14, 14, 14}));
  EXPECT_EQ(Entry(VgaDefaultPalette, 40), (Rgb{63, 0, 0}));
}

TEST(Palette, WideningIsExactAtBothEnds) {
  EXPECT_EQ(WidenComponent(0), 0);
  EXPECT_EQ(WidenComponent(1), 4);
  EXPECT_EQ(WidenComponent(32), 130);
  EXPECT_EQ(WidenComponent(63), 255);
}

TEST(PageOperations, ClearZeroesEveryByte) {
  ResetHeadlessScreen();
  PageRef page;
  ASSERT_TRUE(RequestPageBlock(&page));
  for (int i = 0; i < PageSize; ++i) PagePut(page, i, 0xFF);
  ClearPage(page);
  EXPECT_EQ(PageBytes(page.base), std::vector<uint8_t>(PageSize, 0));
}

TEST(PageOperations, AdditionsWrapAt256) {
  uint8_t bytes[2] = {254, 255};
  const PageRef page{bytes};
  PageAdd(page, 0, 5);
  PageAdd(page, 1, 2);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 1);
}

TEST(Keyboard, ThePortHoldsTheLastEventAtEveryRead) {
  ResetHeadlessScreen();
  ScriptScanCode(1, 30);   // A pressed
  ScriptScanCode(3, 1);    // Escape pressed and held
  ScriptScanCode(6, 129);  // Escape released
  const uint8_t expected[] = {0, 30, 30, 1, 1, 1, 129, 129};
  for (uint8_t code : expected) EXPECT_EQ(ReadScanCode(), code);
}

TEST(VideoMode, GraphicsModeClearsTheScreenAndResetsThePalette) {
  ResetHeadlessScreen();
  PageRef page;
  ASSERT_TRUE(RequestPageBlock(&page));
  for (int i = 0; i < PageSize; ++i) PagePut(page, i, 9);
  CopyPage(page, ScreenPage());
  SetPalette(100, 1, 2, 3);
  SetVideoMode(GraphicsMode);
  EXPECT_EQ(PageBytes(ScreenPixels()), std::vector<uint8_t>(PageSize, 0));
  EXPECT_EQ(CurrentPalette(), VgaDefaultPalette);
  SetVideoMode(TextMode);
  EXPECT_EQ(CurrentVideoMode(), TextMode);
}
