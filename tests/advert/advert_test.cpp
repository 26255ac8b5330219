// The advert converter's verdicts: what it makes of good files, and the
// message, naming file and line, for each kind of bad one.
#include "converter/advert.h"

#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "converter/code_page.h"

static std::vector<std::string> Lines(const std::string& text, AdvertReport& report) {
  return ReadTextLines(text, "ad/lines.txt", report);
}

static std::string Codes(std::initializer_list<int> codes) {
  std::string out;
  for (int code : codes) out.push_back(static_cast<char>(code));
  return out;
}

static std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(AdvertLines, GoodFilesBecomeFontCodes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one a line, last ending optional", "kettlebarn\n24h", {"kettlebarn", "24h"}},
      {"CR LF endings and a byte order mark", "\xEF\xBB\xBFone\r\ntwo\r\n", {"one", "two"}},
      {"an empty line is a pause", "a\n\nb\n", {"a", "", "b"}},
      {"spaces count, also at the end", " x  \n", {" x  "}},
      {"accents, pound, box drawing, shades", "caf\xC3\xA9 \xC2\xA3" "5 \xE2\x95\x91\xE2\x96\x91",
       {Codes({'c', 'a', 'f', 0x82, ' ', 0x9C, '5', ' ', 0xBA, 0xB0})}},
      {"letters that need the code page's upper half", "\xC3\xBC\xC3\xB1\xC3\x85\xCE\xB1\xC3\x9F",
       {Codes({0x81, 0xA4, 0x8F, 0xE0, 0xE1})}},
      {"picture symbols", "\xE2\x98\xBA\xE2\x99\xA5\xE2\x86\x92", {Codes({0x01, 0x03, 0x1A})}},
      {"29 characters, two bytes each", Repeated("\xC3\xA9", 29), {std::string(29, static_cast<char>(0x82))}},
      {"a letter and a combining accent as the letter with it", "cafe\xCC\x81 N\xCC\x83 A\xCC\x8A",
       {Codes({'c', 'a', 'f', 0x82, ' ', 0xA5, ' ', 0x8F})}},
  };
  for (const Case& c : cases) {
    AdvertReport report;
    EXPECT_EQ(Lines(c.text, report), c.lines) << c.name;
    EXPECT_TRUE(report.errors.empty()) << c.name << ": " << (report.errors.empty() ? "" : report.errors[0]);
  }
}

TEST(AdvertLines, BadFilesNameTheFileTheLineAndTheFault) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"ok\n" + std::string(30, 'x') + "\n", "ad/lines.txt:2: the line is 30 characters long; the reveal lights 29 at most"},
      {"price 5\xE2\x82\xAC", "ad/lines.txt:1:8: the font has no glyph for '\xE2\x82\xAC' (U+20AC)"},
      {"a\tb", "ad/lines.txt:1:2: the font has no glyph for U+0009"},
      {"x\xCC\x81", "ad/lines.txt:1:2: the font has no glyph for '\xCC\x81' (U+0301)"},
      {"x\n\xFFy", "ad/lines.txt:2:1: byte 0xFF is not UTF-8; save the file as UTF-8"},
      {"\xC3", "ad/lines.txt:1:1: byte 0xC3 is not UTF-8; save the file as UTF-8"},
      {"\xC0\xAF", "ad/lines.txt:1:1: byte 0xC0 is not UTF-8; save the file as UTF-8"},
      {"", "ad/lines.txt: no lines: an advert needs at least one line with text"},
      {"\n\n \n", "ad/lines.txt: no lines: an advert needs at least one line with text"},
      {Repeated("x\n", 65),
       "ad/lines.txt: 65 lines; an advert has 64 at most (the DOS program keeps them all in its one 64 KiB segment)"},
  };
  for (const Case& c : cases) {
    AdvertReport report;
    Lines(c.text, report);
    ASSERT_EQ(report.errors.size(), 1u) << c.message << "\nfirst: " << (report.errors.empty() ? "" : report.errors[0]);
    EXPECT_EQ(report.errors[0], c.message);
  }
}

TEST(AdvertLines, EveryPrintableAsciiCharacterIsItsOwnCode) {
  for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_EQ(FontCodeOf(c), c);
  EXPECT_EQ(FontCodeOf(0x00A0), 0xFF);  // no-break space: the blank last glyph
  EXPECT_EQ(FontCodeOf(0x2302), 0x7F);
  EXPECT_EQ(FontCodeOf(0x25A0), 0xFE);
  EXPECT_EQ(FontCodeOf(0x0000), 0);
  EXPECT_EQ(FontCodeOf(0x000A), 0);
}

// A logo picture written as a PNG from RGBA pixels, in a folder of its own.
class LogoPng : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) / ("logo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(int width, int height, const std::function<uint32_t(int x, int y)>& rgba) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t p = rgba(x, y);
        for (int shift : {24, 16, 8, 0}) pixels.push_back(static_cast<uint8_t>(p >> shift));
      }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const std::string path = (folder_ / "logo.png").string();
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
    return path;
  }

  std::filesystem::path folder_;
};

TEST_F(LogoPng, TheLighterOfTwoLevelsIsLogo) {
  // Dark letters on a light ground: the ground is the logo then.
  const std::string path = Write(320, 50, [](int x, int y) { return x == 7 && y == 9 ? 0x102030FFu : 0xE0E0E0FFu; });
  Advert advert;
  AdvertReport report;
  ReadLogoPng(path, advert, report);
  ASSERT_TRUE(report.errors.empty()) << report.errors[0];
  EXPECT_EQ(advert.logo[9 * 320 + 7], 0);
  EXPECT_EQ(advert.logo[9 * 320 + 8], 1);

  // Transparent counts as black: a light mark on a clear ground.
  Write(320, 50, [](int x, int y) { return x == 100 && y == 20 ? 0xFFFFFFFFu : 0xFFFFFF00u; });
  ReadLogoPng(path, advert, report);
  ASSERT_TRUE(report.errors.empty()) << report.errors[0];
  int ones = 0;
  for (uint8_t pixel : advert.logo) ones += pixel;
  EXPECT_EQ(ones, 1);
  EXPECT_EQ(advert.logo[20 * 320 + 100], 1);
}

TEST_F(LogoPng, BadPicturesAreRefusedWithTheReason) {
  struct Case {
    int width, height;
    std::function<uint32_t(int, int)> rgba;
    const char* message;  // after "PATH: "
  };
  const Case cases[] = {
      {319, 50, [](int, int) { return 0x000000FFu; }, "the picture is 319 × 50; a logo is 320 × 50"},
      {320, 200, [](int, int) { return 0x000000FFu; }, "the picture is 320 × 200; a logo is 320 × 50"},
      {320, 50, [](int x, int) { return x < 10 ? 0x000000FFu : x < 20 ? 0xFFFFFFFFu : 0x808080FFu; },
       "pixel (20, 0) is #808080, a third colour after #000000 and #FFFFFF; a logo has two levels, dark for ground "
       "and light for logo"},
      {320, 50, [](int x, int) { return x % 2 ? 0x000A00FFu : 0x040029FFu; },
       "#040029 and #000A00 are equally bright; the darker of the two levels is ground, the lighter logo"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.width, c.height, c.rgba);
    Advert advert;
    AdvertReport report;
    ReadLogoPng(path, advert, report);
    ASSERT_EQ(report.errors.size(), 1u) << c.message;
    EXPECT_EQ(report.errors[0], path + ": " + c.message);
  }
  std::ofstream(folder_ / "logo.png") << "not a picture";
  Advert advert;
  AdvertReport report;
  ReadLogoPng((folder_ / "logo.png").string(), advert, report);
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].find("cannot be read as a PNG picture"), std::string::npos) << report.errors[0];
}

TEST(AdvertLogoText, RowsOfDotsAndHashes) {
  std::string drawing;
  for (int r = 0; r < 50; ++r) drawing += std::string(320, r == 10 ? '#' : '.') + "\n";
  Advert advert;
  AdvertReport report;
  ReadLogoText(drawing, "ad/logo.txt", advert, report);
  ASSERT_TRUE(report.errors.empty());
  EXPECT_EQ(advert.logo[10 * 320 + 319], 1);
  EXPECT_EQ(advert.logo[11 * 320], 0);

  struct Case {
    std::string text;
    const char* message;
  };
  std::string shortRow = drawing, oddCharacter = drawing;
  shortRow.erase(321 * 2 + 5, 1);
  oddCharacter[321 * 4 + 5] = 'o';
  const Case cases[] = {
      {drawing.substr(0, 321 * 49), "ad/logo.txt: 49 rows; a logo has 50 rows of 320"},
      {shortRow, "ad/logo.txt:3: the row is 319 characters long; a logo row has 320"},
      {oddCharacter, "ad/logo.txt:5:6: a logo row holds only '.' (ground) and '#' (logo)"},
  };
  for (const Case& c : cases) {
    AdvertReport bad;
    ReadLogoText(c.text, "ad/logo.txt", advert, bad);
    ASSERT_EQ(bad.errors.size(), 1u) << c.message;
    EXPECT_EQ(bad.errors[0], c.message);
  }
}

TEST(AdvertLogo, PixelsWhereTheBackdropDoesNotShowThemAreAWarningOnly) {
  Advert advert;
  AdvertReport report;
  advert.logo[3 * 320 + 318] = advert.logo[47 * 320] = 1;
  CheckLogoPlacement(advert, "ad/logo.png", report);
  EXPECT_TRUE(report.warnings.empty());
  for (int at : {0 * 320 + 5, 2 * 320 + 5, 48 * 320 + 5, 49 * 320 + 5, 20 * 320 + 319}) advert.logo[at] = 1;
  CheckLogoPlacement(advert, "ad/logo.png", report);
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_EQ(report.warnings[0].rfind("ad/logo.png: 5 logo pixels lie in rows 0 to 2, 48 or 49", 0), 0u) << report.warnings[0];
  EXPECT_TRUE(report.errors.empty());
}

TEST(AdvertColours, RampsRunEvenlyFromFirstToLastInSixBitLevels) {
  Advert advert;
  advert.palette = DefaultPalette();
  const auto defaults = advert.palette;
  AdvertReport report;
  ReadColours("# a comment\n\n  light #000000 #FF0000  \nwhite #FFFFFF #000000\n", "ad/colours.txt", advert, report);
  ASSERT_TRUE(report.errors.empty()) << report.errors[0];
  auto entry = [&](int i) { return std::vector<int>{advert.palette[3 * i], advert.palette[3 * i + 1], advert.palette[3 * i + 2]}; };
  // The backdrop, left out, keeps the intro's ramp.
  EXPECT_TRUE(std::equal(defaults.begin(), defaults.begin() + 96, advert.palette.begin()));
  EXPECT_EQ(entry(32), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(entry(63), (std::vector<int>{63, 0, 0}));
  EXPECT_EQ(entry(32 + 16), (std::vector<int>{33, 0, 0}));  // 63 × 16 / 31 = 32.5, rounded up
  EXPECT_EQ(entry(64), (std::vector<int>{63, 63, 63}));
  EXPECT_EQ(entry(95), (std::vector<int>{0, 0, 0}));
}

TEST(AdvertColours, TheIntrosOwnRamps) {
  const auto palette = DefaultPalette();
  auto entry = [&](int i) { return std::vector<int>{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]}; };
  EXPECT_EQ(entry(0), (std::vector<int>{0, 4, 2}));
  EXPECT_EQ(entry(31), (std::vector<int>{31, 35, 33}));
  EXPECT_EQ(entry(32), (std::vector<int>{32, 34, 36}));
  EXPECT_EQ(entry(47), (std::vector<int>{39, 37, 39}));
  EXPECT_EQ(entry(48), (std::vector<int>{41, 38, 40}));
  EXPECT_EQ(entry(63), (std::vector<int>{48, 41, 43}));
  EXPECT_EQ(entry(95), (std::vector<int>{63, 63, 63}));
}

TEST(AdvertColours, BadLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"glow #000000 #FFFFFF", "ad/colours.txt:1: 'glow' is not a ramp; the ramps are backdrop, light and white"},
      {"white #FFF #000000", "ad/colours.txt:1:7: '#FFF' is not a colour: write # and six hex digits, #RRGGBB"},
      {"backdrop  #102030 #3060CG", "ad/colours.txt:1:19: '#3060CG' is not a colour: write # and six hex digits, #RRGGBB"},
      {"light #000000", "ad/colours.txt:1: a ramp is its name and two colours, the first and last entry: light #RRGGBB #RRGGBB"},
      {"light #000000 GG0000", "ad/colours.txt:1:15: 'GG0000' is not a colour: write # and six hex digits, #RRGGBB"},
      {"light #000000 #FFFFFF #FFFFFF", "ad/colours.txt:1: a ramp is its name and two colours, the first and last entry: light #RRGGBB #RRGGBB"},
      {"white #000000 #FFFFFF\nwhite #000000 #FFFFFF", "ad/colours.txt:2: the white ramp is given twice"},
  };
  for (const Case& c : cases) {
    Advert advert;
    AdvertReport report;
    ReadColours(c.text, "ad/colours.txt", advert, report);
    ASSERT_EQ(report.errors.size(), 1u) << c.message;
    EXPECT_EQ(report.errors[0], c.message);
  }
}

TEST(AdvertFolder, MissingFilesAreNamed) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "empty_advert";
  std::filesystem::create_directories(folder);
  AdvertReport report;
  ReadAdvert(folder.string(), report);
  ASSERT_EQ(report.errors.size(), 2u);
  EXPECT_EQ(report.errors[0], folder.string() + "/lines.txt: missing: an advert's text lines, one a line, UTF-8");
  EXPECT_EQ(report.errors[1].rfind(folder.string() + "/logo.png: missing", 0), 0u) << report.errors[1];
  std::filesystem::remove_all(folder);
}

TEST(AdvertLines, TrailingSpacesAreWarnedOf) {
  AdvertReport report;
  EXPECT_EQ(Lines(" lead\nend  \nend \r\n   \n", report), (std::vector<std::string>{" lead", "end  ", "end ", "   "}));
  EXPECT_TRUE(report.errors.empty());
  EXPECT_EQ(report.warnings, (std::vector<std::string>{
                                 "ad/lines.txt:2: the line ends in 2 spaces, which flash as letters with nothing to show",
                                 "ad/lines.txt:3: the line ends in 1 space, which flash as letters with nothing to show"}));
}

TEST(AdvertLines, WorkOnAFileFarFromAnAdvertStaysBounded) {
  // Lines past the limit are counted, not read; faults past twenty are
  // counted, not listed.
  AdvertReport many;
  EXPECT_EQ(Lines(Repeated("\t\n", 100000), many).size(), 64u);
  ASSERT_EQ(many.errors.size(), 22u) << many.errors.back();
  EXPECT_EQ(many.errors[19], "ad/lines.txt:20:1: the font has no glyph for U+0009");
  EXPECT_EQ(many.errors[20], "ad/lines.txt: and 44 more faults like these");
  EXPECT_EQ(many.errors[21].rfind("ad/lines.txt: 100000 lines; an advert has 64 at most", 0), 0u);
  AdvertReport tabs;
  Lines(std::string(1000000, '\t'), tabs);
  ASSERT_EQ(tabs.errors.size(), 21u);
  EXPECT_EQ(tabs.errors[20], "ad/lines.txt: and 999980 more faults like these");
}

TEST(AdvertColours, LettersTooCloseToTheBackdropAreWarnedOf) {
  struct Case {
    const char* text;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"# the intro's own colours\n", ""},
      {"light #FFFFFF #FFFFFF", ""},
      {"light #102018 #FFFFFF",
       "ad/colours.txt:1: the letters (the light ramp's first colour, #102018) stand out from the backdrop behind "
       "them (#14241C) at a contrast of 1.0:1 only; 3:1 or more reads well"},
      {"\nbackdrop #808080 #FFFFFF",
       "ad/colours.txt:2: the letters (the light ramp's first colour, #828A92) stand out from the backdrop behind "
       "them (#969696) at a contrast of 1.2:1 only; 3:1 or more reads well"},
  };
  for (const Case& c : cases) {
    Advert advert;
    advert.palette = DefaultPalette();
    AdvertReport report;
    CheckLetterContrast(advert, "ad/colours.txt", ReadColours(c.text, "ad/colours.txt", advert, report), report);
    EXPECT_TRUE(report.errors.empty()) << c.text;
    EXPECT_EQ(report.warnings, std::string(c.warning).empty() ? std::vector<std::string>{}
                                                              : std::vector<std::string>{c.warning})
        << c.text;
  }
}

TEST(AdvertFolder, TwoLogosOrAHugeFileAreRefused) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "two_logos";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "lines.txt") << std::string(2 << 20, 'x');
  std::ofstream(folder / "logo.png") << "a picture";
  std::ofstream(folder / "logo.txt") << "a drawing";
  AdvertReport report;
  ReadAdvert(folder.string(), report);
  const std::string dir = folder.string();
  EXPECT_EQ(report.errors, (std::vector<std::string>{
                               dir + "/lines.txt: the file is 2097152 bytes; an advert's files are a few KiB, 1 MiB at most",
                               dir + "/logo.png and " + dir + "/logo.txt: both are there; an advert has one logo: keep the one you mean"}));
  std::filesystem::remove_all(folder);
}

// A two-level picture written in one of PNG's forms through libpng's full
// writer: `logo` (0 or 1 a pixel) as ground and logo, in the lowest and the
// highest value of the colour type and depth; with alpha, the ground is
// transparent.
static void WritePngAs(const std::string& path, const std::vector<uint8_t>& logo, int colourType, int depth,
                       bool interlaced) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, 320, 50, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color entries[2] = {{0x10, 0x20, 0x30}, {0xF0, 0xE0, 0x40}};
    png_set_PLTE(png, info, entries, 2);
  }
  png_write_info(png, info);
  if (depth == 16) png_set_swap(png);  // rows below are in the machine's order
  const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colourType == PNG_COLOR_TYPE_RGB ? 3
                       : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
  const bool alpha = colourType & PNG_COLOR_MASK_ALPHA;
  const unsigned top = (1u << depth) - 1;
  // Whole rows of samples of `depth` bits, packed as PNG packs them.
  std::vector<uint8_t> rows(50 * (320 * channels * depth + 7) / 8 + 50 * 8);
  const size_t rowBytes = (320 * channels * depth + 7) / 8;
  std::vector<png_bytep> pointers;
  for (int y = 0; y < 50; ++y) {
    uint8_t* row = &rows[y * rowBytes];
    std::fill(row, row + rowBytes, 0);
    for (int x = 0; x < 320; ++x) {
      const bool lit = logo[y * 320 + x];
      for (int c = 0; c < channels; ++c) {
        const bool isAlpha = alpha && c == channels - 1;
        const unsigned sample = colourType == PNG_COLOR_TYPE_PALETTE ? lit : isAlpha ? (lit ? top : 0) : lit ? top : 0;
        const size_t bit = static_cast<size_t>(x * channels + c) * depth;
        if (depth == 16) {
          reinterpret_cast<uint16_t*>(row)[bit / 16] = static_cast<uint16_t>(sample);
        } else if (depth == 8) {
          row[bit / 8] = static_cast<uint8_t>(sample);
        } else {
          row[bit / 8] |= static_cast<uint8_t>(sample << (8 - depth - bit % 8));
        }
      }
    }
    pointers.push_back(row);
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

TEST_F(LogoPng, EveryFormOfPngGivesTheSameLogo) {
  std::vector<uint8_t> logo(320 * 50);
  for (size_t i = 0; i < logo.size(); ++i) logo[i] = (i * 2654435761u >> 13) % 3 == 0;
  struct Form {
    int colourType, depth;
  };
  const Form forms[] = {
      {PNG_COLOR_TYPE_GRAY, 1},    {PNG_COLOR_TYPE_GRAY, 2},       {PNG_COLOR_TYPE_GRAY, 4},
      {PNG_COLOR_TYPE_GRAY, 8},    {PNG_COLOR_TYPE_GRAY, 16},      {PNG_COLOR_TYPE_PALETTE, 1},
      {PNG_COLOR_TYPE_PALETTE, 2}, {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},
      {PNG_COLOR_TYPE_RGB, 8},     {PNG_COLOR_TYPE_RGB, 16},       {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16},
  };
  for (const Form& form : forms) {
    for (bool interlaced : {false, true}) {
      const std::string path = (folder_ / "logo.png").string();
      WritePngAs(path, logo, form.colourType, form.depth, interlaced);
      Advert advert;
      AdvertReport report;
      ReadLogoPng(path, advert, report);
      const std::string what = "colour type " + std::to_string(form.colourType) + ", " + std::to_string(form.depth) +
                               " bits" + (interlaced ? ", interlaced" : "");
      ASSERT_TRUE(report.errors.empty()) << what << ": " << report.errors[0];
      EXPECT_TRUE(std::equal(logo.begin(), logo.end(), advert.logo.begin())) << what;
    }
  }
}
