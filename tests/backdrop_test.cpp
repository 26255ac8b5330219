// The backdrop: the grid band, the base levels, the shifted logo and the
// forward smear, composed from the built-in logo and from pictures made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "backdrop/background.h"
#include "backdrop/logo.h"
#include "main/intro.h"
#include "screen/page.h"
#include "tests/intro_runner.h"
#include "tests/page_view.h"

namespace {

using Picture = std::vector<uint8_t>;
using Page = std::vector<uint8_t>;

Page Compose(const Picture& picture) {
  Page page(PageSize, 0);
  ComposeBackground(PageRef{page.data()}, picture.data());
  return page;
}

Picture LonePixel(int row, int column) {
  Picture picture(LogoPictureSize, 0);
  picture[row * LogoPictureWidth + column] = 1;
  return picture;
}

uint8_t At(const Page& page, int row, int column) { return page[row * PageWidth + column]; }

size_t CountInRows(const Page& page, int firstRow, int lastRow, uint8_t value) {
  return std::count(page.begin() + firstRow * PageWidth, page.begin() + (lastRow + 1) * PageWidth, value);
}

// Rows 50 to 199 do not depend on the picture: 6 on the grid of the band,
// 5 elsewhere in it, 10 below it.
void ExpectBandAndPlainRows(const Page& page) {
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
Page BlankLogoRows() {
  Page page(PageSize, 10);
  page[48 * PageWidth] = 8;
  return page;
}

void ExpectLogoRows(const Page& actual, const Page& expected) {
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

TEST(Backdrop, BuiltAtStartUpFromTheBuiltInLogo) {
  StartFreshIntro();
  const Page backdrop = PageBytes(BackgroundPage.base);
  EXPECT_EQ(backdrop, Compose(Picture(LogoPicture, LogoPicture + LogoPictureSize)));

  // Rows 0, 48 and 49 are not smeared and the logo keeps out of them.
  Page unsmeared = BlankLogoRows();
  for (int y = 1; y <= 47; ++y) {
    for (int x = 0; x < PageWidth; ++x) unsmeared[y * PageWidth + x] = At(backdrop, y, x);
  }
  ExpectLogoRows(backdrop, unsmeared);
  ExpectBandAndPlainRows(backdrop);

  // The smeared logo rows rise from the base towards full brightness, and the
  // logo shows: a tenth of them or more is lit well above the base, at 22 and
  // up, where a stroke is at least two rows deep.
  const auto smearedBegin = backdrop.begin() + PageWidth;
  const auto smearedEnd = backdrop.begin() + 48 * PageWidth;
  const auto [low, high] = std::minmax_element(smearedBegin, smearedEnd);
  EXPECT_EQ(*low, 10);
  EXPECT_GE(*high, 25);
  EXPECT_LE(*high, 26);
  const auto wellLit = std::count_if(smearedBegin, smearedEnd, [](uint8_t level) { return level >= 22; });
  EXPECT_GT(wellLit, 47 * PageWidth / 10);

  const auto [least, most] = std::minmax_element(backdrop.begin(), backdrop.end());
  EXPECT_GE(*least, 5);
  EXPECT_LE(*most, 26);
}

}  // namespace
