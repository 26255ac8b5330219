#include "converter/advert.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "text/line_limits.h"
#include "converter/code_page.h"

static void Error(AdvertReport& report, const std::string& where, const std::string& what) {
  report.errors.push_back(where + ": " + what);
}

static std::string At(const std::string& name, int line) { return name + ":" + std::to_string(line); }

static std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Splits a file into its lines: LF or CR LF ends a line, and the last line
// needs no ending. A byte order mark at the start is not text.
static std::vector<std::string> SplitLines(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Decodes one UTF-8 character at `at`, moving past it; false for bytes that
// are not UTF-8.
static bool DecodeUtf8(const std::string& text, size_t& at, char32_t& character) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t first = byte(at);
  int extra = 0;
  if (first < 0x80) {
    character = first;
  } else if ((first & 0xE0) == 0xC0) {
    character = first & 0x1F;
    extra = 1;
  } else if ((first & 0xF0) == 0xE0) {
    character = first & 0x0F;
    extra = 2;
  } else if ((first & 0xF8) == 0xF0) {
    character = first & 0x07;
    extra = 3;
  } else {
    return false;
  }
  if (at + extra >= text.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return false;
    character = (character << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
  if (character < Smallest[extra] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return false;
  at += 1 + extra;
  return true;
}

static std::string Describe(const std::string& utf8, char32_t character) {
  const std::string code = "U+" + Hex(character, 4);
  return character < 0x20 || character == 0x7F ? code : "'" + utf8 + "' (" + code + ")";
}

std::vector<std::string> ReadTextLines(const std::string& text, const std::string& name, AdvertReport& report) {
  std::vector<std::string> lines = SplitLines(text);
  std::vector<std::string> coded;
  bool anyText = false;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string where = At(name, static_cast<int>(n + 1));
    const std::string& line = lines[n];
    std::string codes;
    for (size_t at = 0; at < line.size();) {
      const size_t start = at;
      char32_t character = 0;
      if (!DecodeUtf8(line, at, character)) {
        Error(report, where + ":" + std::to_string(start + 1),
              "byte 0x" + Hex(static_cast<uint8_t>(line[start]), 2) + " is not UTF-8; save the file as UTF-8");
        codes.clear();
        break;
      }
      const uint8_t code = FontCodeOf(character);
      if (code == 0) {
        Error(report, where + ":" + std::to_string(start + 1),
              "the font has no glyph for " + Describe(line.substr(start, at - start), character));
        continue;
      }
      codes.push_back(static_cast<char>(code));
    }
    if (codes.size() > static_cast<size_t>(LongestTextLine)) {
      Error(report, where,
            "the line is " + std::to_string(codes.size()) + " characters long; the reveal lights " +
                std::to_string(LongestTextLine) + " at most");
    }
    anyText = anyText || line.find_first_not_of(' ') != std::string::npos;
    coded.push_back(codes);
  }
  if (!anyText) {
    Error(report, name, "no lines: an advert needs at least one line with text");
  } else if (coded.size() > static_cast<size_t>(MostTextLines)) {
    Error(report, name,
          std::to_string(coded.size()) + " lines; an advert has " + std::to_string(MostTextLines) +
              " at most (the DOS program keeps them all in its one 64 KiB segment)");
  }
  return coded;
}

void ReadLogoText(const std::string& text, const std::string& name, Advert& advert, AdvertReport& report) {
  const std::vector<std::string> rows = SplitLines(text);
  if (rows.size() != static_cast<size_t>(LogoHeight)) {
    Error(report, name,
          std::to_string(rows.size()) + " rows; a logo has " + std::to_string(LogoHeight) + " rows of " +
              std::to_string(LogoWidth));
    return;
  }
  for (int r = 0; r < LogoHeight; ++r) {
    const std::string& row = rows[r];
    if (row.size() != static_cast<size_t>(LogoWidth)) {
      Error(report, At(name, r + 1),
            "the row is " + std::to_string(row.size()) + " characters long; a logo row has " +
                std::to_string(LogoWidth));
      continue;
    }
    for (int c = 0; c < LogoWidth; ++c) {
      if (row[c] != '#' && row[c] != '.') {
        Error(report, At(name, r + 1) + ":" + std::to_string(c + 1),
              "a logo row holds only '.' (ground) and '#' (logo)");
        break;
      }
      advert.logo[r * LogoWidth + c] = row[c] == '#';
    }
  }
}

void ReadLogoPng(const std::string& path, Advert& advert, AdvertReport& report) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    Error(report, path, std::string("cannot be read as a PNG picture: ") + image.message);
    return;
  }
  if (image.width != static_cast<png_uint_32>(LogoWidth) || image.height != static_cast<png_uint_32>(LogoHeight)) {
    Error(report, path,
          "the picture is " + std::to_string(image.width) + " × " + std::to_string(image.height) +
              "; a logo is " + std::to_string(LogoWidth) + " × " + std::to_string(LogoHeight));
    png_image_free(&image);
    return;
  }
  // Transparent parts count as black, as they would show on the dark backdrop.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  const png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, rgb.data(), 0, nullptr)) {
    Error(report, path, std::string("cannot be read as a PNG picture: ") + image.message);
    png_image_free(&image);
    return;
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
          "#" + Hex(levels[0].colour, 6) + " and #" + Hex(levels[1].colour, 6) +
              " are equally bright; the darker of the two levels is ground, the lighter logo");
    return;
  } else {
    light = levels[0].brightness > levels[1].brightness ? 0 : 1;
  }
  for (int i = 0; i < LogoWidth * LogoHeight; ++i) advert.logo[i] = levelOf[i] == light;
}

void CheckLogoPlacement(const Advert& advert, const std::string& name, AdvertReport& report) {
  // The backdrop lifts the logo two rows and smears it downwards: rows 1 and
  // 2 are overwritten, rows 0, 48 and 49 show unsmeared, and the last column
  // wraps to the first of the next row.
  int outside = 0;
  for (int r = 0; r < LogoHeight; ++r) {
    for (int c = 0; c < LogoWidth; ++c) {
      if (advert.logo[r * LogoWidth + c] && (r < 3 || r > 47 || c == LogoWidth - 1)) ++outside;
    }
  }
  if (outside > 0) {
    report.warnings.push_back(name + ": " + std::to_string(outside) +
                              " logo pixels lie in rows 0 to 2, 48 or 49 or in the last column, where the backdrop "
                              "does not show them as the rest; rows 3 to 47 and columns 0 to 318 are safe");
  }
}

std::array<uint8_t, RampCount * RampLength * 3> DefaultPalette() {
  std::array<uint8_t, RampCount * RampLength * 3> palette{};
  for (int i = 0; i < RampLength; ++i) {
    uint8_t* backdrop = &palette[3 * i];
    uint8_t* light = &palette[3 * (RampLength + i)];
    uint8_t* white = &palette[3 * (2 * RampLength + i)];
    backdrop[0] = static_cast<uint8_t>(i);
    backdrop[1] = static_cast<uint8_t>(i + 4);
    backdrop[2] = static_cast<uint8_t>(i + 2);
    // Red climbs every second entry and every sixteenth once more, so the
    // light warms as it brightens; green and blue follow slowly.
    light[0] = static_cast<uint8_t>(32 + (i >> 1) + (i >> 4));
    light[1] = static_cast<uint8_t>(34 + (i >> 2));
    light[2] = static_cast<uint8_t>(36 + (i >> 2));
    white[0] = white[1] = white[2] = 63;
  }
  return palette;
}

// "#RRGGBB" as 6-bit components, each the nearest of the VGA's 64 levels.
static bool ParseColour(const std::string& word, uint8_t rgb[3]) {
  if (word.size() != 7 || word[0] != '#') return false;
  for (int c = 0; c < 3; ++c) {
    unsigned value = 0;
    for (int d = 0; d < 2; ++d) {
      const char x = word[1 + 2 * c + d];
      const int digit = x >= '0' && x <= '9' ? x - '0' : x >= 'a' && x <= 'f' ? x - 'a' + 10 : x >= 'A' && x <= 'F' ? x - 'A' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    rgb[c] = static_cast<uint8_t>((value * 63 + 127) / 255);
  }
  return true;
}

void ReadColours(const std::string& text, const std::string& name, Advert& advert, AdvertReport& report) {
  static const char* const RampNames[RampCount] = {"backdrop", "light", "white"};
  bool given[RampCount] = {};
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string where = At(name, static_cast<int>(n + 1));
    std::istringstream words(lines[n]);
    std::string ramp, first, last, more;
    if (!(words >> ramp) || ramp[0] == '#') continue;
    int index = 0;
    while (index < RampCount && ramp != RampNames[index]) ++index;
    if (index == RampCount) {
      Error(report, where, "'" + ramp + "' is not a ramp; the ramps are backdrop, light and white");
      continue;
    }
    if (given[index]) {
      Error(report, where, "the " + ramp + " ramp is given twice");
      continue;
    }
    given[index] = true;
    uint8_t from[3], to[3];
    if (!(words >> first >> last) || (words >> more) || !ParseColour(first, from) || !ParseColour(last, to)) {
      Error(report, where, "a ramp is its name and two colours, the first and last entry: " + ramp + " #RRGGBB #RRGGBB");
      continue;
    }
    for (int i = 0; i < RampLength; ++i) {
      for (int c = 0; c < 3; ++c) {
        const int step = (from[c] * (RampLength - 1 - i) + to[c] * i + (RampLength - 1) / 2) / (RampLength - 1);
        advert.palette[3 * (index * RampLength + i) + c] = static_cast<uint8_t>(step);
      }
    }
  }
}

static bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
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
  if (ReadFile(lines, text)) {
    advert.lines = ReadTextLines(text, lines, report);
  } else {
    Error(report, lines, "missing: an advert's text lines, one a line, UTF-8");
  }
  const std::string png = folder + "/logo.png", drawing = folder + "/logo.txt";
  if (Exists(png)) {
    ReadLogoPng(png, advert, report);
    CheckLogoPlacement(advert, png, report);
  } else if (ReadFile(drawing, text)) {
    ReadLogoText(text, drawing, advert, report);
    CheckLogoPlacement(advert, drawing, report);
  } else {
    Error(report, png, "missing: an advert's logo, 320 × 50 in two levels (or logo.txt, drawn in '.' and '#')");
  }
  const std::string colours = folder + "/colours.txt";
  if (ReadFile(colours, text)) ReadColours(text, colours, advert, report);
  return advert;
}

void PrintAdvertReport(const AdvertReport& report) {
  for (const std::string& warning : report.warnings) std::fprintf(stderr, "%s (warning)\n", warning.c_str());
  for (const std::string& error : report.errors) std::fprintf(stderr, "%s\n", error.c_str());
}
