// The glow line module: the walk of a segment, the glow it leaves at every
// step, and the bounds that keep glows inside the page.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "glowline/glowline.h"
#include "main/intro.h"
#include "screen/screen.h"
#include "tests/intro_runner.h"
#include "tests/scratch_page.h"

using Centres = std::vector<std::pair<int, int>>;

// Draws into a scratch page of its own and gives the module its target back.
class GlowLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = LineTarget;
    LineTarget = page_.Ref();
  }
  void TearDown() override {
    EXPECT_TRUE(page_.GuardsIntact()) << "a glow was written outside the page";
    LineTarget = saved_;
  }

  // The page that the given glows alone leave: 5 at each centre, 2 beside it.
  static ScratchPage PageOfGlows(const Centres& centres) {
    ScratchPage page;
    for (auto [x, y] : centres) {
      page.At(x, y) += 5;
      page.At(x - 1, y) += 2;
      page.At(x + 1, y) += 2;
    }
    return page;
  }

  // One segment of a table of cases, drawn on a fresh page of its own: it
  // must leave exactly the glows listed and nothing beside the page.
  struct Segment {
    const char* what;
    int x1, y1, x2, y2;
    Centres centres;
  };
  static void ExpectGlows(const Segment& s) {
    ScratchPage fresh;
    LineTarget = fresh.Ref();
    GlowLine(static_cast<int16_t>(s.x1), static_cast<int16_t>(s.y1), static_cast<int16_t>(s.x2),
             static_cast<int16_t>(s.y2));
    EXPECT_TRUE(SamePixels(fresh.Pixels(), PageOfGlows(s.centres).Pixels())) << s.what;
    EXPECT_TRUE(fresh.GuardsIntact()) << s.what;
  }

  ScratchPage page_;

 private:
  PageRef saved_;
};

TEST_F(GlowLineTest, ShallowSegmentAddsTheWorkedExamplePixels) {
  GlowLine(100, 50, 105, 52);
  ScratchPage expected;
  const int row50[] = {2, 7, 7, 2}, row51[] = {2, 7, 7, 2}, row52[] = {2, 7, 7, 2};
  for (int i = 0; i < 4; ++i) {
    expected.At(99 + i, 50) = static_cast<uint8_t>(row50[i]);
    expected.At(101 + i, 51) = static_cast<uint8_t>(row51[i]);
    expected.At(103 + i, 52) = static_cast<uint8_t>(row52[i]);
  }
  EXPECT_TRUE(SamePixels(page_.Pixels(), expected.Pixels()));
}

TEST_F(GlowLineTest, WalksFromTheStartPointToTheEndPoint) {
  const Segment cases[] = {
      {"steep", 100, 50, 102, 55, {{100, 50}, {100, 51}, {101, 52}, {101, 53}, {102, 54}, {102, 55}}},
      // An error term of exactly 0 already steps the minor axis.
      {"error term 0", 100, 50, 104, 52, {{100, 50}, {101, 51}, {102, 51}, {103, 52}, {104, 52}}},
      {"same segment backwards", 104, 52, 100, 50, {{104, 52}, {103, 51}, {102, 51}, {101, 50}, {100, 50}}},
      {"exact diagonal up and left", 40, 30, 36, 26, {{40, 30}, {39, 29}, {38, 28}, {37, 27}, {36, 26}}},
      {"steep, up and right", 60, 90, 62, 85, {{60, 90}, {60, 89}, {61, 88}, {61, 87}, {62, 86}, {62, 85}}},
      {"one step each way", 200, 100, 201, 101, {{200, 100}, {201, 101}}},
  };
  for (const Segment& c : cases) ExpectGlows(c);
}

TEST_F(GlowLineTest, HorizontalVerticalAndZeroLengthSegmentsDrawNothing) {
  const int16_t segments[][4] = {
      {100, 50, 100, 50}, {100, 50, 200, 50}, {200, 50, 100, 50}, {100, 50, 100, 150},
      {100, 150, 100, 50}, {-500, 120, 900, 120}, {5, -900, 5, 900},
  };
  for (const auto& s : segments) GlowLine(s[0], s[1], s[2], s[3]);
  EXPECT_TRUE(SamePixels(page_.Pixels(), ScratchPage().Pixels()));
}

TEST_F(GlowLineTest, GlowsCentredOnTheOuterColumnsAndRowsAreSkipped) {
  const Segment cases[] = {
      {"column 1 skipped, column 2 writes column 1", 1, 100, 2, 101, {{2, 101}}},
      {"column 318 writes column 319, column 319 skipped", 318, 100, 319, 101, {{318, 100}}},
      {"row 1 skipped", 50, 1, 51, 2, {{51, 2}}},
      {"row 198 drawn, row 199 skipped", 50, 198, 51, 199, {{50, 198}}},
      // Nothing wraps into the next row past the right edge.
      {"leaving on the right", 317, 50, 321, 52, {{317, 50}, {318, 51}}},
      {"leaving on the left", 3, 60, -2, 62, {{3, 60}, {2, 60}}},
  };
  for (const Segment& c : cases) ExpectGlows(c);
}

TEST_F(GlowLineTest, AdditionsWrapAt256) {
  page_.At(100, 60) = 254;  // under the start glow's centre
  page_.At(101, 60) = 255;  // beside it
  page_.At(99, 60) = 200;
  GlowLine(100, 60, 102, 62);
  EXPECT_EQ(page_.At(100, 60), 3);
  EXPECT_EQ(page_.At(101, 60), 1);
  EXPECT_EQ(page_.At(99, 60), 202);
}

TEST_F(GlowLineTest, EndPointsFarOffThePageAreWalkedWithoutWritingOutsideIt) {
  // Beyond the callers' range of -8192 to 8191 the differences no longer fit
  // 16 bits; the walk must still end and draw only what lies on the page.
  Centres diagonal, row101;
  for (int i = 2; i <= 198; ++i) diagonal.push_back({i, i});
  // The one minor step falls at column 0: the visible part is one row.
  for (int x = 2; x <= 318; ++x) row101.push_back({x, 101});
  const Segment cases[] = {
      {"diagonal in range", -8192, -8192, 8191, 8191, diagonal},
      {"diagonal across the whole 16-bit plane", -32768, -32768, 32767, 32767, diagonal},
      {"the whole 16-bit width, one row step", -32768, 100, 32767, 101, row101},
      {"backwards from corner to corner, off the page", 32767, -32768, -32768, -32767, {}},
      {"steep, far below to far above, left of the page", -5, 32767, -6, -32768, {}},
  };
  for (const Segment& c : cases) ExpectGlows(c);
}

TEST(GlowLineTarget, StartsOnTheScreenAndDrawsIntoTheDrawPageAfterStartUp) {
  StartFreshIntro();
  EXPECT_TRUE(LineTarget.base == DrawPage.base);
  InitGlowLine();
  EXPECT_TRUE(LineTarget.base == ScreenPage().base);
  StartFreshIntro();
  EXPECT_TRUE(LineTarget.base == DrawPage.base);
}
