// The backdrop: the grid band, the base levels, the shifted logo and the
// forward smear, composed from the built-in logo and from pictures made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "backdrop/background.h"
#include "backdrop/logo.h"
#include "converter/advert.h"
#include "main/intro.h"
#include "screen/page.h"
#include "tests/intro_runner.h"
#include "tests/page_view.h"

using Picture = std::vector<uint8_t>;
using Page = std::vector<uint8_t>;

// A picture of a byte a pixel as the backdrop keeps it, a pixel a bit.
static std::vector<uint8_t> Bits(const Picture& picture) {
  std::vector<uint8_t> bits(LogoBitsSize, 0);
  for (size_t i = 0; i < picture.size(); ++i) {
    if (picture[i]) bits[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return bits;
}

static Page Compose(const Picture& picture) {
  Page page(PageSize, 0);
  ComposeBackground(PageRef{page.data()}, Bits(picture).data());
  return page;
}

static Picture LonePixel(int row, int column) {
  Picture picture(LogoPictureSize, 0);
  picture[row * LogoPictureWidth + column] = 1;
  return picture;
}

static uint8_t At(const Page& page, int row, int column) { return page[row * PageWidth + column]; }

static size_t CountInRows(const Page& page, int firstRow, int lastRow, uint8_t value) {
  return std::count(page.begin() + firstRow * PageWidth, page.begin() + (lastRow + 1) * PageWidth, value);
}

// Rows 50 to 199 do not depend on the picture: 6 on the grid of the band,
// 5 elsewhere in it, 10 below it.
static void ExpectBandAndPlainRows(const Page& page) {
  EXPECT_EQ(CountInRows(page, 50, 150, 6), 7400u);
  EXPECT_EQ(CountInRows(page, 50, 150, 5), 24920u);
  EXPECT_EQ(CountInRows(page, 151, 199, 10), 15680u);
  for (int y = 50; y <= 150; ++y) {
    for (int x = 0; x < PageWidth; ++x) {
      const bool grid = x % 8 == 0 || y % 8 == 0;
      ASSERT_EQ(At(page, y, x), grid ? 6 : 5) << "row " << y << " column " << x;
    }
  }
}

// The logo rows as a picture of zeros leaves them: 10, but 8 at row 48,
// column 0, where the smear reaches down into the band's first grid pixel.
static Page BlankLogoRows() {
  Page page(PageSize, 10);
  page[48 * PageWidth] = 8;
  return page;
}

static void ExpectLogoRows(const Page& actual, const Page& expected) {
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < PageWidth; ++x) {
      ASSERT_EQ(At(actual, y, x), At(expected, y, x))
          << "row " << y << " column " << x << "\n"
          << PageRegionText(actual.data(), std::max(0, x - 4), std::max(0, y - 4), 9, 9);
    }
  }
}

TEST(Backdrop, PictureOfZerosGivesTheBaseLevels) {
  const Page page = Compose(Picture(LogoPictureSize, 0));
  ExpectLogoRows(page, BlankLogoRows());
  ExpectBandAndPlainRows(page);
}

TEST(Backdrop, PictureOfOnesSaturatesAllButColumnZero) {
  const Page page = Compose(Picture(LogoPictureSize, 1));
  Page expected(PageSize, 26);
  // Column 0 gets no picture pixel in row 0; below it gets the previous
  // row's last one, which the smear then evens out towards 25.
  const uint8_t columnZero[50] = {10, 18, 22, 24, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25,
                                  25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25,
                                  25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 15, 26};
  for (int y = 0; y < 50; ++y) expected[y * PageWidth] = columnZero[y];
  ExpectLogoRows(page, expected);
  ExpectBandAndPlainRows(page);
}

struct PixelCase {
  const char* name;
  int pictureRow, pictureColumn;
  int pageColumn;
  std::vector<std::pair<int, uint8_t>> rows;  // page row and value in pageColumn
};

TEST(Backdrop, LonePictureLiftedTwoRowsAndTrailedDownwards) {
  const PixelCase cases[] = {
      {"middle", 10, 100, 101, {{8, 18}, {9, 14}, {10, 12}, {11, 11}}},
      {"row 0 stays and trails", 0, 50, 51, {{0, 26}, {1, 18}, {2, 14}, {3, 12}, {4, 11}}},
      {"row 1 leaves nothing", 1, 50, 51, {}},
      {"row 2 leaves nothing", 2, 318, 319, {}},
      {"row 48", 48, 0, 1, {{46, 18}, {47, 14}, {48, 26}}},
      {"row 48, last column", 48, 318, 319, {{46, 18}, {47, 14}, {48, 26}}},
      {"row 49", 49, 200, 201, {{47, 18}, {49, 26}}},
      {"column 319 wraps to the next row", 5, 319, 0, {{4, 18}, {5, 14}, {6, 12}, {7, 11}}},
      {"column 319 of row 47 lands on the smeared pixel of row 48", 47, 319, 0,
       {{46, 18}, {47, 14}, {48, 10}}},
      {"column 319 of row 48 lands in row 49", 48, 319, 0, {{47, 18}, {48, 12}, {49, 26}}},
      {"the last byte is unused", 49, 319, 0, {}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Page page = Compose(LonePixel(c.pictureRow, c.pictureColumn));
    Page expected = BlankLogoRows();
    for (auto [row, value] : c.rows) expected[row * PageWidth + c.pageColumn] = value;
    ExpectLogoRows(page, expected);
    ExpectBandAndPlainRows(page);
  }
}

// The picture pixel added to page row `row`, column `column`: the picture
// lands one byte further on, so column 0 takes the previous row's last byte.
static uint8_t ShiftedPicture(const uint8_t* picture, int row, int column) {
  const int offset = row * PageWidth + column;
  return offset == 0 ? 0 : picture[offset - 1];
}

// The backdrop as it follows from the picture column by column, checked on
// the composed page.
static void ExpectSmearedColumnByColumn(const Page& page, const uint8_t* picture) {
  auto unsmeared = [&](int row, int column) { return 10 + 16 * ShiftedPicture(picture, row, column); };
  // Rows 0 and 49, and row 48 but for its first pixel, keep the base and the
  // picture.
  for (int y : {0, 48, 49}) {
    for (int x = y == 48 ? 1 : 0; x < PageWidth; ++x) {
      ASSERT_EQ(At(page, y, x), unsmeared(y, x)) << "row " << y << " column " << x;
    }
  }
  // Rows 1 to 47: each pixel is half the sum of the unsmeared pixel two rows
  // below and the already smeared one above.
  for (int x = 0; x < PageWidth; ++x) {
    for (int y = 1; y <= 47; ++y) {
      ASSERT_EQ(At(page, y, x), (unsmeared(y + 2, x) + At(page, y - 1, x)) >> 1)
          << "row " << y << " column " << x << "\n"
          << PageRegionText(page.data(), std::max(0, x - 4), std::max(0, y - 4), 9, 9);
    }
  }
  // The first pixel of row 48 takes the band's first grid pixel, 6, as the
  // pixel two rows below.
  EXPECT_EQ(At(page, 48, 0), (6 + At(page, 47, 0)) >> 1);
  ExpectBandAndPlainRows(page);
}

TEST(Backdrop, AnyPictureIsSmearedColumnByColumn) {
  // Pictures with pixels anywhere, rows 0, 48 and 49 and column 319 included.
  std::mt19937 random(5);
  for (unsigned density : {2u, 8u}) {
    Picture picture(LogoPictureSize);
    for (uint8_t& pixel : picture) pixel = random() % density == 0;
    SCOPED_TRACE(density);
    ExpectSmearedColumnByColumn(Compose(picture), picture.data());
  }
}

TEST(Backdrop, BuiltAtStartUpFromTheAdvertsLogo) {
  // The logo as the converter reads it from the advert's folder.
  const Picture logo(BuiltAdvert().logo.begin(), BuiltAdvert().logo.end());
  ASSERT_GT(std::count(logo.begin(), logo.end(), 1), 0) << "the advert's logo is blank";
  StartFreshIntro();
  ExpectSmearedColumnByColumn(PageBytes(BackgroundPage.base), logo.data());
}
