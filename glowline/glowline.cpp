#include "glowline/glowline.h"

#include "screen/screen.h"

PageRef LineTarget;

void InitGlowLine() { LineTarget = ScreenPage(); }

void ZeroGlowLineState() { LineTarget = PageRef{}; }

constexpr uint8_t GlowCentre = 5;
constexpr uint8_t GlowSide = GlowCentre / 2;

// One glow: the centre pixel and its left and right neighbours. Centres in
// the outer columns and rows are skipped so that no glow reaches past the
// page or wraps into the next row.
static void GlowPixel(int16_t x, int16_t y) {
  if (x <= 1 || x >= PageWidth - 1 || y <= 1 || y >= PageHeight - 1) return;
  const uint16_t offset = static_cast<uint16_t>(y * PageWidth + x);
  PageAdd(LineTarget, offset, GlowCentre);
  PageAdd(LineTarget, offset - 1, GlowSide);
  PageAdd(LineTarget, offset + 1, GlowSide);
}

// The distances and the error term are kept in int: for end points within
// -8192 to 8191 they never leave 16 bits, so the walk is the 16-bit one, and
// end points beyond that still give a walk that ends at (x2, y2).
void GlowLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 == x2 || y1 == y2) return;
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  const int dx = x1 < x2 ? x2 - x1 : x1 - x2;
  const int dy = y1 < y2 ? y2 - y1 : y1 - y2;
  int x = x1;
  int y = y1;
  GlowPixel(x1, y1);
  if (dx > dy) {
    int e = 2 * dy - dx;
    do {
      if (e >= 0) {
        y += sy;
        e += 2 * (dy - dx);
      } else {
        e += 2 * dy;
      }
      x += sx;
      GlowPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
    } while (x != x2);
  } else {
    int e = 2 * dx - dy;
    do {
      if (e >= 0) {
        x += sx;
        e += 2 * (dx - dy);
      } else {
        e += 2 * dx;
      }
      y += sy;
      GlowPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
    } while (y != y2);
  }
}
