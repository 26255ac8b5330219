#include "glowline/glowline.h"

#include "screen/screen.h"

PageRef LineTarget;

void InitGlowLine() { LineTarget = ScreenPage(); }

void ZeroGlowLineState() { LineTarget = PageRef{}; }

constexpr uint8_t GlowCentre = 5;
constexpr uint8_t GlowSide = GlowCentre / 2;

// One glow: the centre pixel and its left and right neighbours. Centres in
// the outer columns and rows are skipped so that no glow reaches past the
// page or wraps into the next row. The line passes its target in, held apart
// from LineTarget: otherwise every write to the page could have moved it.
static void GlowPixel(PageRef page, int16_t x, int16_t y) {
  if (x <= 1 || x >= PageWidth - 1 || y <= 1 || y >= PageHeight - 1) return;
  PageAddGlow(page, y * PageWidth + x, GlowCentre, GlowSide);
}

// Whether a glow centred at (x, y) is drawn; a line whose two ends pass this
// has every centre inside the same rectangle.
static bool CentreInside(int x, int y) {
  return x >= 2 && x <= PageWidth - 2 && y >= 2 && y <= PageHeight - 2;
}

// A line wholly inside the bounds, walked by page offset alone: each step
// moves majorStep along the page and, where the error term says so, minorStep
// across it.
static void WalkGlowsInside(PageRef page, int offset, int steps, int majorStep, int minorStep, int major,
                            int minor) {
  PageAddGlow(page, offset, GlowCentre, GlowSide);
  // Whether the minor axis steps follows no pattern a branch predictor can
  // learn, so the step is taken by arithmetic, not by a jump; and the error
  // term's next value waits only for its own sign, the sums being ready.
  const int straight = 2 * minor;
  const int diagonal = 2 * (minor - major);
  int e = 2 * minor - major;
  do {
    const int straightStep = e >> 31;  // all ones while e < 0, else 0
    offset += majorStep + (minorStep & ~straightStep);
    e += diagonal + ((straight - diagonal) & straightStep);
    PageAddGlow(page, offset, GlowCentre, GlowSide);
  } while (--steps != 0);
}

// The distances and the error term are kept in int: for end points within
// -8192 to 8191 they never leave 16 bits, so the walk is the 16-bit one, and
// end points beyond that still give a walk that ends at (x2, y2).
void GlowLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 == x2 || y1 == y2) return;
  // The directions of the mesh's edges change as it turns: signs and sizes
  // by arithmetic, not by jumps.
  const int xSign = (x2 - x1) >> 31;  // all ones when x falls, else 0
  const int ySign = (y2 - y1) >> 31;
  const int sx = xSign | 1;
  const int sy = ySign | 1;
  const int dx = ((x2 - x1) ^ xSign) - xSign;
  const int dy = ((y2 - y1) ^ ySign) - ySign;
  const PageRef page = LineTarget;
  if (CentreInside(x1, y1) && CentreInside(x2, y2)) {
    const int rowStep = sy * PageWidth;
    const int offset = y1 * PageWidth + x1;
    if (dx > dy) {
      WalkGlowsInside(page, offset, dx, sx, rowStep, dx, dy);
    } else {
      WalkGlowsInside(page, offset, dy, rowStep, sx, dy, dx);
    }
    return;
  }
  int x = x1;
  int y = y1;
  GlowPixel(page, x1, y1);
  if (dx > dy) {
    int e = 2 * dy - dx;
    do {
      // Whether the minor axis steps follows no pattern a branch predictor
      // can learn, so the step is taken by arithmetic, not by a jump.
      const int minorStep = -(e >= 0);  // all ones when it steps, else 0
      y += sy & minorStep;
      e += 2 * dy - (2 * dx & minorStep);
      x += sx;
      GlowPixel(page, static_cast<int16_t>(x), static_cast<int16_t>(y));
    } while (x != x2);
  } else {
    int e = 2 * dx - dy;
    do {
      const int minorStep = -(e >= 0);
      x += sx & minorStep;
      e += 2 * dx - (2 * dy & minorStep);
      y += sy;
      GlowPixel(page, static_cast<int16_t>(x), static_cast<int16_t>(y));
    } while (y != y2);
  }
}
