// GlowLine is written for speed; the plain walk, one glow and one branch a
// step, is the oracle it must match byte for byte, on a busy page, over the
// page's edges and over many calls in a row.
#include <gtest/gtest.h>

#include <random>

#include "glowline/glowline.h"
#include "main/intro.h"
#include "tests/intro_runner.h"
#include "tests/scratch_page.h"

// A segment walked glow by glow, each glow added where it lands.
static void PlainGlowPixel(PageRef page, int x, int y) {
  if (x <= 1 || x >= 319 || y <= 1 || y >= 199) return;
  const uint16_t offset = static_cast<uint16_t>(y * PageWidth + x);
  PageAdd(page, offset, 5);
  PageAdd(page, offset - 1, 2);
  PageAdd(page, offset + 1, 2);
}

static void PlainGlowLine(PageRef page, int x1, int y1, int x2, int y2) {
  if (x1 == x2 || y1 == y2) return;
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const int dx = x1 < x2 ? x2 - x1 : x1 - x2, dy = y1 < y2 ? y2 - y1 : y1 - y2;
  int x = x1, y = y1;
  PlainGlowPixel(page, x, y);
  if (dx > dy) {
    for (int e = 2 * dy - dx; x != x2;) {
      if (e >= 0) y += sy, e += 2 * (dy - dx);
      else e += 2 * dy;
      x += sx;
      PlainGlowPixel(page, x, y);
    }
  } else {
    for (int e = 2 * dx - dy; y != y2;) {
      if (e >= 0) x += sx, e += 2 * (dx - dy);
      else e += 2 * dx;
      y += sy;
      PlainGlowPixel(page, x, y);
    }
  }
}

// Every byte value, glow-line values above 63 included.
static void FillAtRandom(ScratchPage& page, std::mt19937& random) {
  for (int i = 0; i < PageSize; ++i) page.Pixels()[i] = static_cast<uint8_t>(random());
}

TEST(GlowLineOracle, FastWalkMatchesThePlainWalk) {
  StartFreshIntro();
  std::mt19937 random(11);
  ScratchPage fast, plain;
  FillAtRandom(fast, random);
  std::copy(fast.Pixels(), fast.Pixels() + PageSize, plain.Pixels());
  const PageRef lineTarget = LineTarget;
  LineTarget = fast.Ref();
  auto both = [&](int x1, int y1, int x2, int y2) {
    GlowLine(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2));
    PlainGlowLine(plain.Ref(), x1, y1, x2, y2);
    return SamePixels(fast.Pixels(), plain.Pixels());
  };
  // Short edges like the mesh's, long ones, ones that cross the page's edges
  // in either direction, and the extremes callers may pass.
  for (int call = 0; call < 4000; ++call) {
    const int reach = call % 4 == 0 ? 500 : 40;
    const int x1 = static_cast<int>(random() % 420) - 50, y1 = static_cast<int>(random() % 300) - 50;
    const int x2 = x1 + static_cast<int>(random() % (2 * reach + 1)) - reach;
    const int y2 = y1 + static_cast<int>(random() % (2 * reach + 1)) - reach;
    ASSERT_TRUE(both(x1, y1, x2, y2)) << "call " << call << ": (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
  }
  const int edges[][4] = {{1, 2, 30, 3},       {317, 50, 321, 52}, {321, 52, 317, 50}, {0, 0, 319, 199},
                          {319, 199, 0, 1},    {2, 198, 318, 197}, {-8192, -8192, 8191, 8190},
                          {8191, 100, -8192, 101}, {100, 50, 105, 52}, {105, 52, 100, 50},
                          // Ends on the outermost centres drawn, and one beyond them.
                          {2, 2, 318, 198},    {318, 198, 2, 2},   {318, 2, 2, 198},   {2, 198, 318, 2},
                          {2, 2, 30, 198},     {318, 198, 290, 2}, {1, 2, 318, 198},   {2, 2, 319, 198},
                          {2, 1, 318, 198},    {2, 2, 318, 199}};
  for (const auto& edge : edges) {
    ASSERT_TRUE(both(edge[0], edge[1], edge[2], edge[3])) << "(" << edge[0] << ", " << edge[1] << ") to (" << edge[2] << ", " << edge[3] << ")";
  }
  EXPECT_TRUE(fast.GuardsIntact());
  LineTarget = lineTarget;
}
