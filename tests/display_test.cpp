// Showing pages on true-colour displays: the palette in true colour, where the
// picture goes, how it is scaled and how frames are paced.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/frame_pacer.h"
#include "display/picture_fit.h"
#include "display/sharp_scale.h"
#include "display/true_colour.h"
#include "display/vga_palette.h"
#include "screen/page.h"

// The adapter's default palette with the intro's own ramp colours at the
// entries the cases use.
static Palette PaletteOfTheIntro() {
  Palette palette = VgaDefaultPalette;
  const auto set = [&](int index, uint8_t red, uint8_t green, uint8_t blue) {
    palette[index * 3] = red;
    palette[index * 3 + 1] = green;
    palette[index * 3 + 2] = blue;
  };
  set(0, 0, 4, 2);
  set(10, 10, 14, 12);
  set(63, 48, 41, 43);
  set(64, 63, 63, 63);
  return palette;
}

TEST(TrueColour, PaletteEntriesWidened) {
  const Palette palette = PaletteOfTheIntro();
  uint32_t argb[256], abgr[256];
  BuildTrueColourTable(palette.data(), PixelOrder::Argb, argb);
  BuildTrueColourTable(palette.data(), PixelOrder::Abgr, abgr);
  struct Case {
    int index;
    uint32_t argb, abgr;
  };
  const Case cases[] = {
      {0, 0xFF001008, 0xFF081000},    // (0, 4, 2): not black
      {10, 0xFF283830, 0xFF303828},   // (10, 14, 12): the plain rows of the backdrop
      {63, 0xFFC3A6AE, 0xFFAEA6C3},   // (48, 41, 43): 48 widens to 195, 41 to 166, 43 to 174
      {64, 0xFFFFFFFF, 0xFFFFFFFF},   // (63, 63, 63): full white
      {96, 0xFFB6FFB6, 0xFFB6FFB6},   // adapter default (45, 63, 45)
      {103, 0xFFB6C7FF, 0xFFFFC7B6},  // adapter default (45, 49, 63)
      {255, 0xFF000000, 0xFF000000},  // adapter default black
  };
  for (const Case& c : cases) {
    EXPECT_EQ(argb[c.index], c.argb) << "entry " << c.index;
    EXPECT_EQ(abgr[c.index], c.abgr) << "entry " << c.index;
  }
}

TEST(TrueColour, APageTakesTheColoursOfItsPixelsInPlace) {
  // The plain rows' 10 everywhere but for full white in the first pixel, the
  // brightest light in the last and entry 0 in the middle.
  uint32_t argb[256];
  BuildTrueColourTable(PaletteOfTheIntro().data(), PixelOrder::Argb, argb);
  std::vector<uint8_t> page(PageSize, 10);
  constexpr int Middle = 100 * PageWidth + 160;
  page[0] = 64;
  page[Middle] = 0;
  page[PageSize - 1] = 63;
  std::vector<uint32_t> pixels(PageSize, 0);
  ConvertPage(page.data(), argb, pixels.data());
  EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[Middle], 0xFF001008u);
  EXPECT_EQ(pixels[PageSize - 1], 0xFFC3A6AEu);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF283830u), PageSize - 3);
}

// A page of varied pixels, converted, and the copy of it as converted.
class ChangedPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);
    for (int i = 0; i < PageSize; ++i) page[i] = static_cast<uint8_t>(i * 7 + i / 320);
    ConvertPage(page.data(), table.data(), pixels.data());
    converted = page;
  }
  std::vector<uint32_t> table = std::vector<uint32_t>(256);
  std::vector<uint8_t> page = std::vector<uint8_t>(PageSize), converted;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(PageSize), expected = std::vector<uint32_t>(PageSize);
};

TEST_F(ChangedPixels, AloneAreConvertedAndTheirRowsReported) {
  // Changes at a row's first and last byte, one inside, and at the page's
  // last byte; the band runs from the first changed row to the last.
  struct Change {
    int offset;
    RowBand band;
  };
  const Change changes[] = {
      {37 * PageWidth, {37, 38}},
      {52 * PageWidth + PageWidth - 1, {52, 53}},
      {120 * PageWidth + 161, {120, 121}},
      {PageSize - 1, {199, 200}},
  };
  for (const Change& change : changes) {
    page[change.offset] ^= 0x55;
    const RowBand band = ConvertChangedArea(page.data(), converted.data(), table.data(), pixels.data()).rows;
    EXPECT_EQ(band.first, change.band.first) << change.offset;
    EXPECT_EQ(band.end, change.band.end) << change.offset;
    ConvertPage(page.data(), table.data(), expected.data());
    EXPECT_TRUE(pixels == expected) << change.offset;
    EXPECT_TRUE(converted == page) << change.offset;
  }
  // Two rows apart: one band over both; nothing changed: an empty band.
  page[10 * PageWidth + 5] ^= 1;
  page[190 * PageWidth + 300] ^= 1;
  RowBand band = ConvertChangedArea(page.data(), converted.data(), table.data(), pixels.data()).rows;
  EXPECT_EQ(band.first, 10);
  EXPECT_EQ(band.end, 191);
  band = ConvertChangedArea(page.data(), converted.data(), table.data(), pixels.data()).rows;
  EXPECT_EQ(band.first, band.end);
  ConvertPage(page.data(), table.data(), expected.data());
  EXPECT_TRUE(pixels == expected);
}

TEST_F(ChangedPixels, ColumnsAreReportedInWholeGroupsOfEight) {

  struct Case {
    std::vector<int> offsets;
    PixelArea area;
  };
  const Case cases[] = {
      {{0}, {{0, 1}, {0, 8}}},                                       // the first pixel
      {{PageSize - 1}, {{199, 200}, {312, 320}}},                    // the last
      {{50 * PageWidth + 167}, {{50, 51}, {160, 168}}},              // inside a group
      {{10 * PageWidth + 300, 30 * PageWidth + 9}, {{10, 31}, {8, 304}}},  // the rectangle around both
      {{}, {{0, 0}, {0, 0}}},                                         // nothing
  };
  for (const Case& c : cases) {
    for (const int offset : c.offsets) page[offset] ^= 0x55;
    const PixelArea area = ConvertChangedArea(page.data(), converted.data(), table.data(), pixels.data());
    EXPECT_EQ((std::vector<int>{area.rows.first, area.rows.end, area.columns.first, area.columns.end}),
              (std::vector<int>{c.area.rows.first, c.area.rows.end, c.area.columns.first, c.area.columns.end}))
        << "first change at " << (c.offsets.empty() ? -1 : c.offsets[0]);
    ConvertPage(page.data(), table.data(), expected.data());
    EXPECT_TRUE(pixels == expected);
    EXPECT_TRUE(converted == page);
  }
}

TEST(PictureFit, FourToThreeAsLargeAsFitsCentred) {
  struct Case {
    int width, height;
    PictureRect picture;
  };
  const Case cases[] = {
      {1920, 1080, {240, 0, 1440, 1080}},  // wide screen: bars left and right
      {1280, 720, {160, 0, 960, 720}},    {960, 720, {0, 0, 960, 720}},  // exactly 4:3
      {1280, 1024, {0, 32, 1280, 960}},   // tall: bars above and below
      {1201, 541, {240, 0, 721, 541}},    {3840, 2160, {480, 0, 2880, 2160}},
      {1, 1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const PictureRect r = FitPicture(c.width, c.height);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
              (std::vector<int>{c.picture.x, c.picture.y, c.picture.width, c.picture.height}))
        << c.width << " x " << c.height;
  }
}

TEST(PictureFit, SmallestWholeEnlargementCoveringThePicture) {
  for (int width = 1; width < 4000; width += 37) {
    for (int height = 1; height < 3000; height += 29) {
      const Upscale up = ChooseUpscale(width, height, 0, 0);
      ASSERT_GE(up.x * PageWidth, width) << width << " x " << height;
      ASSERT_GE(up.y * PageHeight, height) << width << " x " << height;
      ASSERT_TRUE(up.x == 1 || (up.x - 1) * PageWidth < width) << width << " x " << height;
      ASSERT_TRUE(up.y == 1 || (up.y - 1) * PageHeight < height) << width << " x " << height;
    }
  }
}

TEST(PictureFit, EnlargementStaysWithinTextureAndMemoryLimits) {
  const Upscale limited = ChooseUpscale(1440, 1080, 1024, 1024);
  EXPECT_EQ(limited.x, 3);
  EXPECT_EQ(limited.y, 5);
  const Upscale huge = ChooseUpscale(7680, 5760, 0, 0);  // would be 24 × 29
  EXPECT_LE(long{huge.x} * huge.y * PageSize, 16'000'000);
  EXPECT_GE(huge.x, 10);
  EXPECT_GE(huge.y, 10);
  const Upscale tiny = ChooseUpscale(1440, 1080, 100, 100);  // textures smaller than a page
  EXPECT_EQ(tiny.x, 1);
  EXPECT_EQ(tiny.y, 1);
}

// Shows `frames` frames, each taking `work` ticks to draw, and returns the
// time the last one is shown.
static uint64_t ShowFrames(FramePacer& pacer, uint64_t& now, int frames, uint64_t work, uint64_t period) {
  for (int i = 0; i < frames; ++i) {
    now += work;
    now += TimeBeforeNextFrame(pacer, now, period);
  }
  return now;
}

TEST(FramePacer, SeventyFramesASecondHoweverFastTheyAreDrawn) {
  constexpr uint64_t second = 1'000'000, period = second / 70;
  for (uint64_t work : {uint64_t{0}, uint64_t{1000}, period - 1}) {
    FramePacer pacer;
    uint64_t now = 5'000'000;
    const uint64_t first = ShowFrames(pacer, now, 1, work, period);
    const uint64_t last = ShowFrames(pacer, now, 70, work, period);
    EXPECT_NEAR(static_cast<double>(last - first), 70.0 * period, 1.0) << "work " << work;
  }
}

TEST(FramePacer, SlowFramesAreNotHeldBackAndNoBurstFollowsAStall) {
  constexpr uint64_t period = 14285;
  FramePacer pacer;
  uint64_t now = 1'000'000;
  ShowFrames(pacer, now, 3, 100, period);
  EXPECT_EQ(TimeBeforeNextFrame(pacer, now + 2 * period, period), 0u);  // late: at once
  now += 500'000;                                                         // a stall
  EXPECT_EQ(TimeBeforeNextFrame(pacer, now, period), 0u);
  EXPECT_EQ(TimeBeforeNextFrame(pacer, now + 100, period), period - 100);  // then the period again
}

// The picture as its definition gives it: the page enlarged by whole factors,
// then sampled at the centre of each output pixel with linear filtering, in
// floating point. One component (the low byte) of each page pixel suffices.
static double ReferenceSample(const std::vector<uint8_t>& page, int width, int height, int x, int y) {
  const Upscale up = ChooseUpscale(width, height, 0, 0);
  const int enlargedWidth = PageWidth * up.x, enlargedHeight = PageHeight * up.y;
  auto texel = [&](int u, int v) {
    u = std::clamp(u, 0, enlargedWidth - 1);
    v = std::clamp(v, 0, enlargedHeight - 1);
    return static_cast<double>(page[(v / up.y) * PageWidth + u / up.x]);
  };
  const double u = std::max(0.0, (x + 0.5) * enlargedWidth / width - 0.5);
  const double v = std::max(0.0, (y + 0.5) * enlargedHeight / height - 0.5);
  const int u0 = static_cast<int>(u), v0 = static_cast<int>(v);
  const double fu = u - u0, fv = v - v0;
  return (texel(u0, v0) * (1 - fu) + texel(u0 + 1, v0) * fu) * (1 - fv) +
         (texel(u0, v0 + 1) * (1 - fu) + texel(u0 + 1, v0 + 1) * fu) * fv;
}

TEST(SharpScale, MatchesWholeEnlargementThenLinearScale) {
  std::vector<uint8_t> page(PageSize);
  for (uint32_t i = 0; i < PageSize; ++i) page[i] = static_cast<uint8_t>((i * 37 + i / 320 * 91) % 251);
  std::vector<uint32_t> pixels(PageSize);
  for (uint32_t i = 0; i < PageSize; ++i) pixels[i] = 0xFF000000u | page[i] * 0x010101u;
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1440, 1080}, Size{721, 541}, Size{960, 720}, Size{333, 250}}) {
    SharpScale scale;
    PlanSharpScale(scale, size.width, size.height);
    const int pitch = size.width + 3;  // rows of a texture may be longer than the picture
    std::vector<uint32_t> out(static_cast<size_t>(pitch) * size.height, 0);
    ScalePage(scale, pixels.data(), out.data(), pitch);
    for (int y = 0; y < size.height; y += 7) {
      for (int x = 0; x < size.width; x += 3) {
        const uint32_t got = out[static_cast<size_t>(y) * pitch + x];
        ASSERT_EQ(got >> 24, 0xFFu);
        // Weights in 256ths and a rounding in each direction: within 2 of 255.
        ASSERT_NEAR(static_cast<double>(got & 0xFF), ReferenceSample(page, size.width, size.height, x, y), 2.0)
            << size.width << " x " << size.height << " at " << x << ", " << y;
        ASSERT_EQ((got >> 8) & 0xFF, got & 0xFF);
        ASSERT_EQ((got >> 16) & 0xFF, got & 0xFF);
      }
    }
  }
}

TEST(SharpScale, EveryPagePixelKeepsItsShareAndSeamsBlendOnePixel) {
  // At twice the page's size or more; below that seams may touch.
  for (const int output : {400, 541, 720, 1080, 1081, 2160}) {
    const int factor = (output + PageHeight - 1) / PageHeight;
    const std::vector<ScaleStep> steps = PlanScaleSteps(PageHeight, output, factor);
    std::vector<double> share(PageHeight, 0.0);
    for (int o = 0; o < output; ++o) {
      const ScaleStep step = steps[o];
      ASSERT_TRUE(o == 0 || step.from >= steps[o - 1].from) << output << ": steps go back at " << o;
      share[step.from] += 1 - step.weight / 256.0;
      if (step.weight > 0) {
        share[step.from + 1] += step.weight / 256.0;
        // A blend sits between pure pixels of the two page pixels it mixes.
        ASSERT_TRUE(o > 0 && o + 1 < output) << output << ": blend at the edge";
        ASSERT_EQ(steps[o - 1].weight, 0) << output << ": two blends in a row at " << o;
      }
    }
    const double each = static_cast<double>(output) / PageHeight;
    for (int p = 0; p < PageHeight; ++p) EXPECT_NEAR(share[p], each, 0.5) << output << ": page row " << p;
  }
}

// A frame changes a few page rows, and those mostly in part; scaling only
// what they show must leave the picture exactly as scaling the whole page
// again would.
TEST(SharpScale, ScalingTheChangedAreaEqualsScalingTheWholePage) {
  std::vector<uint32_t> before(PageSize);
  for (uint32_t i = 0; i < PageSize; ++i) before[i] = 0xFF000000u | ((i * 2654435761u) >> 8);
  struct Size {
    int width, height;
  };
  constexpr RowBand AllColumns{0, PageWidth};
  const PixelArea areas[] = {
      {{0, 1}, AllColumns},      // the top row: nothing above it to blend with
      {{199, 200}, AllColumns},  // the bottom row
      {{100, 101}, AllColumns},  // a middle row, with seams on both sides
      {{37, 52}, AllColumns},    // several rows
      {{0, 200}, AllColumns},    // all of them
      {{0, 200}, {0, 1}},        // the first column
      {{0, 200}, {319, 320}},    // the last column
      {{90, 91}, {160, 161}},    // one pixel, with seams on all sides
      {{37, 52}, {40, 200}},     // a rectangle of several rows and columns
  };
  for (const Size size : {Size{1440, 1080}, Size{960, 720}, Size{721, 541}, Size{333, 250}, Size{2880, 2160}}) {
    SharpScale scale;
    PlanSharpScale(scale, size.width, size.height);
    const int pitch = size.width + 5;
    const size_t outSize = static_cast<size_t>(pitch) * size.height;
    for (const PixelArea area : areas) {
      const std::string where = std::to_string(size.width) + " x " + std::to_string(size.height) + ", page rows " +
                                std::to_string(area.rows.first) + " to " + std::to_string(area.rows.end - 1) +
                                ", columns " + std::to_string(area.columns.first) + " to " +
                                std::to_string(area.columns.end - 1);
      std::vector<uint32_t> after = before;
      for (int y = area.rows.first; y < area.rows.end; ++y) {
        for (int x = area.columns.first; x < area.columns.end; ++x) after[y * PageWidth + x] ^= 0x00FFFFFFu;
      }
      std::vector<uint32_t> old(outSize, 0), whole(outSize, 0);
      ScalePage(scale, before.data(), old.data(), pitch);
      ScalePage(scale, after.data(), whole.data(), pitch);

      // Drawn over the old picture: the whole new one, whatever an earlier
      // scale of another page left behind.
      std::vector<uint32_t> updated = old, elsewhere(outSize);
      ScalePage(scale, std::vector<uint32_t>(PageSize, 0xFF00FF00u).data(), elsewhere.data(), pitch);
      const PixelArea shown = ScalePageArea(scale, after.data(), updated.data(), pitch, area);
      ASSERT_TRUE(updated == whole) << where;

      // Nothing outside the area reported is written, and that area covers
      // little more than the page area's share of the picture, seams included.
      std::vector<uint32_t> fresh(outSize, 0x12345678u);
      ScalePageArea(scale, after.data(), fresh.data(), pitch, area);
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < pitch; ++x) {
          const bool inside = y >= shown.rows.first && y < shown.rows.end && x >= shown.columns.first &&
                              x < shown.columns.end;
          ASSERT_EQ(fresh[static_cast<size_t>(y) * pitch + x] == 0x12345678u, !inside)
              << where << ", output pixel " << x << ", " << y;
        }
      }
      const int rowsPerPageRow = (size.height + PageHeight - 1) / PageHeight;
      const int columnsPerPageColumn = (size.width + PageWidth - 1) / PageWidth;
      const int rows = area.rows.end - area.rows.first, columns = area.columns.end - area.columns.first;
      EXPECT_LE(shown.rows.end - shown.rows.first, (rows + 2) * rowsPerPageRow) << where;
      EXPECT_GE(shown.rows.end - shown.rows.first, rows * size.height / PageHeight) << where;
      EXPECT_LE(shown.columns.end - shown.columns.first, (columns + 2) * columnsPerPageColumn) << where;
      EXPECT_GE(shown.columns.end - shown.columns.first, columns * size.width / PageWidth) << where;
    }
    // Nothing changed: nothing is written.
    std::vector<uint32_t> fresh(outSize, 0x12345678u);
    const PixelArea none = ScalePageArea(scale, before.data(), fresh.data(), pitch, PixelArea{{0, 0}, {0, 0}});
    EXPECT_EQ(none.rows.first, none.rows.end);
    EXPECT_TRUE(std::all_of(fresh.begin(), fresh.end(), [](uint32_t p) { return p == 0x12345678u; }));
  }
}
