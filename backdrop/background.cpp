#include "backdrop/background.h"

#include "backdrop/logo.h"
#include "pages/pages.h"

// Rows 0 to 49 carry the logo, rows 50 to 150 the grid band, the rest is plain.
constexpr uint16_t BandFirstRow = 50;
constexpr uint16_t BandLastRow = 150;
constexpr uint16_t BandStart = BandFirstRow * PageWidth;
constexpr uint16_t BandEnd = (BandLastRow + 1) * PageWidth;
constexpr uint8_t GridCell = 8;

constexpr uint8_t PlainLevel = 10;
constexpr uint8_t BandLevel = 5;
constexpr uint8_t LogoBrightness = 16;

// The smear covers rows 1 to 47 and the first pixel of row 48.
constexpr uint16_t SmearStart = PageWidth;
constexpr uint16_t SmearEnd = 48 * PageWidth;

static void DrawGrid(PageRef page) {
  uint16_t offset = BandStart;
  for (uint16_t y = BandFirstRow; y <= BandLastRow; ++y) {
    for (uint16_t x = 0; x < PageWidth; ++x, ++offset) {
      if (x % GridCell == 0 || y % GridCell == 0) PagePut(page, offset, 1);
    }
  }
}

static void AddLevel(PageRef page, uint16_t start, uint16_t end, uint8_t level) {
  for (uint16_t offset = start; offset < end; ++offset) PageAdd(page, offset, level);
}

static void AddBase(PageRef page) {
  AddLevel(page, 0, BandStart, PlainLevel);
  AddLevel(page, BandStart, BandEnd, BandLevel);
  AddLevel(page, BandEnd, PageSize, PlainLevel);
}

// The picture lands one column right of where it was drawn, so its last byte
// has no place and page pixel (0, 0) never gets any of it.
static void AddLogo(PageRef page, const uint8_t* picture) {
  for (uint16_t i = 0; i < LogoPictureSize - 1; ++i) {
    PageAdd(page, i + 1, static_cast<uint8_t>(LogoPixel(picture, i) * LogoBrightness));
  }
}

// Forward and in place: the pixel above is already smeared while the one two
// rows below is not yet, which lifts the logo by two rows and lets each
// pixel trail off downwards, halving towards the base level.
static void SmearLogo(PageRef page) {
  for (uint16_t i = SmearStart; i <= SmearEnd; ++i) {
    const int below = PageGet(page, i + 2 * PageWidth);
    const int above = PageGet(page, i - PageWidth);
    PagePut(page, i, static_cast<uint8_t>((below + above) >> 1));
  }
}

void ComposeBackground(PageRef page, const uint8_t* picture) {
  DrawGrid(page);
  AddBase(page);
  AddLogo(page, picture);
  SmearLogo(page);
}

void BuildBackground() { ComposeBackground(BackgroundPage, LogoPicture); }

void ZeroBackdropState() { LogoPicture = nullptr; }
