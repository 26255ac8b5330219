// The drawing operations that run many times a frame are written for speed;
// here the plain per-pixel form of each is the oracle they must match byte
// for byte, on busy pages, at the page's edges and over many calls in a row.
#include <gtest/gtest.h>

#include <random>

#include "light/light.h"
#include "main/intro.h"
#include "tests/intro_runner.h"
#include "tests/scratch_page.h"

namespace {

// A spot added one sample at a time, straight from the two tables.
void PlainAddLight(PageRef page, int16_t x, int16_t y, int16_t level) {
  if (level < 0) level = 0;
  if (level > 63) level = 63;
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 32; ++c) {
      const int px = x - 16 + c, py = y - 16 + r;
      if (px < 0 || px >= PageWidth || py < 0 || py >= PageHeight) continue;
      const uint8_t s = ScaleTable[level][LightTable[2 * r][2 * c]];
      if (s == 0) continue;
      const uint16_t offset = static_cast<uint16_t>(py * PageWidth + px);
      const uint8_t sum = static_cast<uint8_t>(PageGet(page, offset) + s);
      PagePut(page, offset, sum < 63 ? sum : 63);
    }
  }
}

// Every byte value, glow-line values above 63 included.
void FillAtRandom(ScratchPage& page, std::mt19937& random) {
  for (int i = 0; i < PageSize; ++i) page.Pixels()[i] = static_cast<uint8_t>(random());
}

}  // namespace

TEST(FastDrawing, AddLightMatchesThePlainSpot) {
  StartFreshIntro();
  std::mt19937 random(7);
  ScratchPage fast, plain;
  FillAtRandom(fast, random);
  std::copy(fast.Pixels(), fast.Pixels() + PageSize, plain.Pixels());
  const PageRef drawPage = DrawPage;
  DrawPage = fast.Ref();
  // Runs of one level (as in a fade) and levels changing at every call (as
  // in the flashes), inside the page, over its edges and beyond the table.
  for (int call = 0; call < 3000; ++call) {
    const int16_t x = static_cast<int16_t>(call % 5 == 0 ? static_cast<int>(random() % 400) - 40 : 16 + random() % 289);
    const int16_t y = static_cast<int16_t>(call % 7 == 0 ? static_cast<int>(random() % 280) - 40 : 16 + random() % 169);
    const int16_t level = static_cast<int16_t>(call % 3 == 0 ? 63 - (call / 90) % 64 : static_cast<int>(random() % 80) - 8);
    AddLight(x, y, level);
    PlainAddLight(plain.Ref(), x, y, level);
    ASSERT_TRUE(SamePixels(fast.Pixels(), plain.Pixels())) << "call " << call << ": (" << x << ", " << y << ") level " << level;
  }
  EXPECT_TRUE(fast.GuardsIntact());
  DrawPage = drawPage;
}

TEST(FastDrawing, AddLightForgetsItsSpotWithTheTables) {
  // Once the state is zeroed the tables are empty, and a spot remembered
  // from before must not be added from memory.
  StartFreshIntro();
  AddLight(160, 100, 40);
  ZeroIntroState();
  ScratchPage page;
  DrawPage = page.Ref();
  AddLight(160, 100, 40);
  ScratchPage untouched;
  EXPECT_TRUE(SamePixels(page.Pixels(), untouched.Pixels()));
  DrawPage = PageRef{};
}
