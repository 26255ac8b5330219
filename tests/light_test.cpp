// Light tables and light spots added into the draw page.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "light/light.h"
#include "light/light_tables.h"
#include "main/intro.h"
#include "screen/screen.h"
#include "tests/intro_runner.h"
#include "tests/page_view.h"
#include "tests/scratch_page.h"

// The light a pixel at (dx, dy) from the spot's centre samples from the table,
// in closed form.
static int SampledLight(int dx, int dy) {
  const int d = dx * dx + dy * dy;
  return std::min(63, std::max(0, 63 - 2 * d) + std::max(0, 16 - (d >> 4)));
}

// What a spot adds to the pixel at (dx, dy) from its centre; 0 outside the
// square.
static int AddedLight(int dx, int dy, int level) {
  if (dx < -16 || dx > 15 || dy < -16 || dy > 15) return 0;
  return (level * SampledLight(dx, dy)) >> 6;
}

static int Pixel(int x, int y) { return DrawPage.base[y * PageWidth + x]; }
static void SetPixel(int x, int y, uint8_t value) { DrawPage.base[y * PageWidth + x] = value; }

// A page where every pixel differs from its neighbours, to see what changed.
static void FillWithPattern() {
  for (int i = 0; i < PageSize; ++i) DrawPage.base[i] = static_cast<uint8_t>((i * 7 + i / PageWidth) % 60);
}

class LightSpot : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFreshIntro();  // leaves the draw page cleared
  }

  // The page after adding one spot to a black page, compared pixel by pixel
  // with the closed form; returns the number of lit pixels.
  int CheckSpotOnBlackPage(int16_t x, int16_t y, int16_t level, int expectedLevel) {
    ClearPage(DrawPage);
    AddLight(x, y, level);
    int lit = 0;
    for (int py = 0; py < PageHeight; ++py) {
      for (int px = 0; px < PageWidth; ++px) {
        const int expected = AddedLight(px - x, py - y, expectedLevel);
        if (Pixel(px, py) != expected) {
          ADD_FAILURE() << "spot at (" << x << ", " << y << ") level " << level << ": pixel (" << px << ", "
                        << py << ") is " << Pixel(px, py) << ", expected " << expected << "\n"
                        << PageRegionText(DrawPage.base, std::max(0, px - 4), std::max(0, py - 2), 8, 4);
          return -1;
        }
        lit += expected != 0;
      }
    }
    return lit;
  }
};

TEST(LightTables, HoldTheSpotShapeAndTheLevelScale) {
  StartFreshIntro();
  EXPECT_EQ(LightTable[32][32], 63);
  EXPECT_EQ(LightTable[32][27], 63);
  EXPECT_EQ(LightTable[32][37], 63);
  EXPECT_EQ(LightTable[32][26], 61);
  EXPECT_EQ(LightTable[32][38], 61);
  EXPECT_EQ(LightTable[32][1], 1);
  EXPECT_EQ(LightTable[32][63], 1);

  const std::vector<int> centreRow = {0,  1,  2,  3,  4,  5,  6,  7,  7,  8,  9,  10, 10, 11, 11, 12,
                                      12, 13, 13, 14, 14, 18, 28, 38, 46, 55, 61, 63, 63, 63, 63, 63,
                                      63, 63, 63, 63, 63, 63, 61, 55, 46, 38, 28, 18, 14, 14, 13, 13,
                                      12, 12, 11, 11, 10, 10, 9,  8,  7,  7,  6,  5,  4,  3,  2,  1};
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(LightTable[32][k], centreRow[k]) << "centre row, column " << k;
    EXPECT_EQ(LightTable[k][32], centreRow[k]) << "centre column, row " << k;
  }

  // Every entry follows its squared distance from the centre.
  struct Band {
    int fromR2, toR2, value;
  };
  const Band bands[] = {{0, 32, 63},     {34, 34, 62},     {36, 37, 61}, {49, 49, 55},
                        {64, 64, 46},    {100, 100, 28},   {125, 125, 16}, {128, 191, 14},
                        {960, 1021, 1},  {1024, 2048, 0}};
  int nonZero = 0, saturated = 0;
  for (int j = 0; j < 64; ++j) {
    for (int k = 0; k < 64; ++k) {
      const int r2 = (32 - j) * (32 - j) + (32 - k) * (32 - k);
      EXPECT_EQ(LightTable[j][k], LightTable[k][j]);
      for (const Band& band : bands) {
        if (r2 >= band.fromR2 && r2 <= band.toR2) {
          EXPECT_EQ(LightTable[j][k], band.value) << "r2 " << r2;
        }
      }
      nonZero += LightTable[j][k] != 0;
      saturated += LightTable[j][k] == 63;
    }
    EXPECT_EQ(LightTable[0][j], 0);
    EXPECT_EQ(LightTable[j][0], 0);
  }
  EXPECT_EQ(nonZero, 3205);
  EXPECT_EQ(saturated, 101);

  EXPECT_EQ(ScaleTable[63][63], 62);
  EXPECT_EQ(ScaleTable[32][63], 31);
  EXPECT_EQ(ScaleTable[2][32], 1);
  EXPECT_EQ(ScaleTable[63][61], 60);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(ScaleTable[0][i], 0);
    EXPECT_EQ(ScaleTable[1][i], 0);
    EXPECT_EQ(ScaleTable[i][0], 0);
  }

  // A fresh run in the same process starts from empty tables again.
  ZeroIntroState();
  EXPECT_EQ(LightTable[32][32], 0);
  EXPECT_EQ(ScaleTable[63][63], 0);
}

TEST_F(LightSpot, FollowsTheSampledShapeAtEveryLevel) {
  // Levels 32 to 63 light every sample whose table value is 2 or more; level
  // 2 only those of 32 or more.
  for (int16_t level = 32; level <= 63; ++level) {
    EXPECT_EQ(CheckSpotOnBlackPage(160, 100, level, level), 749) << "level " << level;
  }
  EXPECT_EQ(CheckSpotOnBlackPage(28, 145, 2, 2), 69);
  EXPECT_EQ(CheckSpotOnBlackPage(16, 16, 17, 17), CheckSpotOnBlackPage(304, 184, 17, 17));
  EXPECT_EQ(CheckSpotOnBlackPage(100, 50, 0, 0), 0);
  EXPECT_EQ(CheckSpotOnBlackPage(100, 50, 1, 1), 0);
}

TEST_F(LightSpot, CentreRowAndColumnAtFullLevel) {
  AddLight(100, 60, 63);
  const int expected[32] = {0, 1, 3, 5, 6, 8, 9, 10, 11, 12, 13, 27, 45, 60, 62, 62,
                            62, 62, 62, 60, 45, 27, 13, 12, 11, 10, 9, 8, 6, 5, 3, 1};
  for (int c = 0; c < 32; ++c) {
    EXPECT_EQ(Pixel(100 - 16 + c, 60), expected[c]) << "row, column " << c;
    EXPECT_EQ(Pixel(100, 60 - 16 + c), expected[c]) << "column, row " << c;
  }
}

TEST_F(LightSpot, SumsWrapAndThenStopAt63) {
  SetPixel(157, 100, 200);  // sample 60: 260 wraps to 4
  SetPixel(160, 101, 100);  // sample 62: 162 stops at 63
  SetPixel(160, 112, 253);  // sample 6: 259 wraps to 3
  SetPixel(175, 115, 100);  // sample 0: not touched
  SetPixel(152, 100, 50);   // sample 11: 61, below the limit
  AddLight(160, 100, 63);
  EXPECT_EQ(Pixel(157, 100), 4);
  EXPECT_EQ(Pixel(160, 101), 63);
  EXPECT_EQ(Pixel(160, 112), 3);
  EXPECT_EQ(Pixel(175, 115), 100);
  EXPECT_EQ(Pixel(152, 100), 61);

  // On black, one full spot leaves the centre at 62; a second one lifts it to
  // 63 and no further.
  EXPECT_EQ(Pixel(160, 100), 62);
  AddLight(160, 100, 63);
  EXPECT_EQ(Pixel(160, 100), 63);
  AddLight(160, 100, 63);
  EXPECT_EQ(Pixel(160, 100), 63);
}

TEST_F(LightSpot, LeavesItsFirstColumnAndRowAndEverythingOutsideAlone) {
  FillWithPattern();
  const std::vector<uint8_t> before(DrawPage.base, DrawPage.base + PageSize);
  AddLight(40, 30, 63);
  AddLight(48, 30, 63);  // a neighbour's light adds on top
  for (int y = 0; y < PageHeight; ++y) {
    for (int x = 0; x < PageWidth; ++x) {
      const int added = AddedLight(x - 40, y - 30, 63) + AddedLight(x - 48, y - 30, 63);
      if (added == 0) {
        ASSERT_EQ(Pixel(x, y), before[y * PageWidth + x]) << "(" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(Pixel(24, 30), before[30 * PageWidth + 24]);
  EXPECT_EQ(Pixel(40, 14), before[14 * PageWidth + 40]);
  EXPECT_EQ(Pixel(44, 30), 63);  // 62 and 9 of the two spots over the pattern
}

TEST_F(LightSpot, IsClippedToThePage) {
  // Squares reaching over each edge and corner, and wholly outside: only the
  // part on the page is lit, nothing wraps into the next or previous row, and
  // nothing lands beside the page.
  ScratchPage guarded;
  const PageRef drawPage = DrawPage;
  DrawPage = guarded.Ref();
  const int16_t spots[][2] = {{0, 0},     {5, 100},   {319, 100}, {160, 3},     {160, 199},
                              {319, 199}, {-15, 50},  {334, 50},  {160, -15},   {160, 214},
                              {-200, 90}, {900, 90},  {-32768, -32768},         {32767, 32767}};
  for (const auto& spot : spots) {
    CheckSpotOnBlackPage(spot[0], spot[1], 63, 63);
    EXPECT_TRUE(guarded.GuardsIntact()) << "spot at (" << spot[0] << ", " << spot[1] << ")";
  }
  DrawPage = drawPage;
}

TEST_F(LightSpot, LevelsBeyondTheTableCountAsItsEnds) {
  for (int16_t level : {64, 100, 1000, 32767}) CheckSpotOnBlackPage(160, 100, level, 63);
  for (int16_t level : {-1, -64, -32768}) EXPECT_EQ(CheckSpotOnBlackPage(160, 100, level, 0), 0);
}

// The spot as the algorithm states it, sample by sample with both tables;
// AddLight's vector-friendly form must match it byte for byte.
static void AddLightPlain(std::vector<uint8_t>& page, int x, int y, int level) {
  level = std::clamp(level, 0, 63);
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 32; ++c) {
      const int px = x - 16 + c, py = y - 16 + r;
      if (px < 0 || px >= PageWidth || py < 0 || py >= PageHeight) continue;
      const uint8_t s = ScaleTable[level][LightTable[2 * r][2 * c]];
      if (s == 0) continue;
      uint8_t& p = page[py * PageWidth + px];
      const uint8_t sum = static_cast<uint8_t>(p + s);
      p = sum < 63 ? sum : 63;
    }
  }
}

TEST_F(LightSpot, MatchesTheSampleBySampleAlgorithmOnEveryByteValue) {
  // Every byte value lies under the spots somewhere, so the wrap, the limit
  // and the untouched zero samples are all exercised.
  for (int i = 0; i < PageSize; ++i) DrawPage.base[i] = static_cast<uint8_t>(i * 37 + i / PageWidth * 11);
  std::vector<uint8_t> expected(DrawPage.base, DrawPage.base + PageSize);
  const int16_t spots[][2] = {{28, 145}, {36, 145}, {160, 100}, {16, 16}, {304, 184}, {3, 7}, {318, 198}};
  for (int16_t level = 0; level <= 64; ++level) {
    for (const auto& spot : spots) {
      AddLight(spot[0], spot[1], level);
      AddLightPlain(expected, spot[0], spot[1], level);
    }
    ASSERT_TRUE(SamePixels(DrawPage.base, expected.data())) << "after the spots of level " << level;
  }
}
