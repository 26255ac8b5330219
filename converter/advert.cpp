#include "converter/advert.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "converter/report_text.h"

// Files larger than this are not read: an advert's lines, colours or drawn
// logo are a few KiB at most.
constexpr size_t LargestAdvertFile = 1 << 20;

// libpng reports a fault by a jump; its message is kept for the report.
static void OnPngError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

static void OnPngWarning(png_structp, png_const_charp) {}

// Decodes a PNG of the logo's size into 8-bit red, green, blue and alpha,
// row by row: every bit depth, colour type and interlacing, read through
// libpng's own transforms (its simplified reader gets 16-bit interlaced
// pictures wrong). A picture of another size is left undecoded: true with
// its size. False, and `error`, when it cannot be read.
// What the decoding fills lives outside the function that jumps: locals
// changed after setjmp are not to be trusted after the jump back.
struct PngPixels {
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
};

static bool DecodePng(FILE* file, PngPixels& pixels, png_uint_32& width, png_uint_32& height, std::string& error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (width != static_cast<png_uint_32>(LogoWidth) || height != static_cast<png_uint_32>(LogoHeight)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  pixels.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (png_uint_32 y = 0; y < height; ++y) pixels.rows.push_back(&pixels.rgba[static_cast<size_t>(y) * width * 4]);
  png_read_image(png, pixels.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void ReadLogoPng(const std::string& path, Advert& advert, AdvertReport& report) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    Error(report, path, "cannot be read");
    return;
  }
  png_uint_32 width = 0, height = 0;
  std::string error;
  PngPixels pixels;
  const bool decoded = DecodePng(file, pixels, width, height, error);
  std::fclose(file);
  if (!decoded) {
    Error(report, path, "cannot be read as a PNG picture: " + error);
    return;
  }
  if (width != static_cast<png_uint_32>(LogoWidth) || height != static_cast<png_uint_32>(LogoHeight)) {
    Error(report, path,
          "the picture is " + std::to_string(width) + " × " + std::to_string(height) + "; a logo is " +
              std::to_string(LogoWidth) + " × " + std::to_string(LogoHeight));
    return;
  }
  // Transparent parts count as black, as they would show on the dark backdrop.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    const unsigned alpha = pixels.rgba[4 * i + 3];
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = static_cast<uint8_t>((pixels.rgba[4 * i + c] * alpha + 127) / 255);
  }
  struct Level {
    uint32_t colour;
    int brightness;  // red, green and blue weighted as the eye sees them
  };
  std::vector<Level> levels;
  std::vector<int> levelOf(LogoWidth * LogoHeight);
  for (int i = 0; i < LogoWidth * LogoHeight; ++i) {
    const uint8_t* p = &rgb[3 * i];
    const uint32_t colour = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    size_t level = 0;
    while (level < levels.size() && levels[level].colour != colour) ++level;
    if (level == levels.size()) {
      if (levels.size() == 2) {
        Error(report, path,
              "pixel (" + std::to_string(i % LogoWidth) + ", " + std::to_string(i / LogoWidth) + ") is #" +
                  Hex(colour, 6) + ", a third colour after #" + Hex(levels[0].colour, 6) + " and #" +
                  Hex(levels[1].colour, 6) + "; a logo has two levels, dark for ground and light for logo");
        return;
      }
      levels.push_back({colour, 299 * p[0] + 587 * p[1] + 114 * p[2]});
    }
    levelOf[i] = static_cast<int>(level);
  }
  int light = -1;  // the level that is logo
  if (levels.size() == 1) {
    light = levels[0].brightness >= 128 * 1000 ? 0 : -1;
  } else if (levels[0].brightness == levels[1].brightness) {
    Error(report, path,
          HexColour(levels[0].colour) + " and #" + Hex(levels[1].colour, 6) +
              " are equally bright; the darker of the two levels is ground, the lighter logo");
    return;
  } else {
    light = levels[0].brightness > levels[1].brightness ? 0 : 1;
  }
  for (int i = 0; i < LogoWidth * LogoHeight; ++i) advert.logo[i] = levelOf[i] == light;
}

// Reads a file of the advert; false when there is none. A file too large to
// be one is not read, and said so.
static bool ReadFile(const std::string& path, std::string& text, AdvertReport& report) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  text.clear();
  if (size > static_cast<std::streamoff>(LargestAdvertFile)) {
    Error(report, path,
          "the file is " + std::to_string(size) + " bytes; an advert's files are a few KiB, " +
              std::to_string(LargestAdvertFile >> 20) + " MiB at most");
    return true;
  }
  file.seekg(0);
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  return true;
}

static bool Exists(const std::string& path) { return std::ifstream(path).good(); }

Advert ReadAdvert(const std::string& folder, AdvertReport& report) {
  Advert advert;
  advert.palette = DefaultPalette();
  std::string text;
  const std::string lines = folder + "/lines.txt";
  if (ReadFile(lines, text, report)) {
    if (!text.empty() || report.errors.empty()) advert.lines = ReadTextLines(text, lines, report);
  } else {
    Error(report, lines, "missing: an advert's text lines, one a line, UTF-8");
  }
  const std::string png = folder + "/logo.png", drawing = folder + "/logo.txt";
  if (Exists(png) && Exists(drawing)) {
    Error(report, png + " and " + drawing, "both are there; an advert has one logo: keep the one you mean");
  } else if (Exists(png)) {
    ReadLogoPng(png, advert, report);
    CheckLogoPlacement(advert, png, report);
  } else if (ReadFile(drawing, text, report)) {
    if (!text.empty()) {
      ReadLogoText(text, drawing, advert, report);
      CheckLogoPlacement(advert, drawing, report);
    }
  } else {
    Error(report, png, "missing: an advert's logo, 320 × 50 in two levels (or logo.txt, drawn in '.' and '#')");
  }
  const std::string colours = folder + "/colours.txt";
  if (ReadFile(colours, text, report)) {
    CheckLetterContrast(advert, colours, ReadColours(text, colours, advert, report), report);
  }
  return advert;
}

void PrintAdvertReport(const AdvertReport& report) {
  for (const std::string& warning : report.warnings) std::fprintf(stderr, "%s (warning)\n", warning.c_str());
  for (const std::string& error : report.errors) std::fprintf(stderr, "%s\n", error.c_str());
}
