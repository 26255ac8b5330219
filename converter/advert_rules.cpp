// The rules an advert's contents are checked by, on the text of its files and
// on its logo as pixels: shared by the folder reader and the maker page.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "converter/advert.h"
#include "converter/code_page.h"
#include "converter/report_text.h"
#include "text/line_limits.h"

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

// A letter and a combining accent typed one after the other, as some
// keyboards and editors write them, is the font's letter with the accent.
struct Composition {
  char32_t letter, accent, composed;
};
static constexpr Composition Compositions[] = {
    {0x0043, 0x0327, 0x00C7}, {0x0075, 0x0308, 0x00FC}, {0x0065, 0x0301, 0x00E9}, {0x0061, 0x0302, 0x00E2},
    {0x0061, 0x0308, 0x00E4}, {0x0061, 0x0300, 0x00E0}, {0x0061, 0x030A, 0x00E5}, {0x0063, 0x0327, 0x00E7},
    {0x0065, 0x0302, 0x00EA}, {0x0065, 0x0308, 0x00EB}, {0x0065, 0x0300, 0x00E8}, {0x0069, 0x0308, 0x00EF},
    {0x0069, 0x0302, 0x00EE}, {0x0069, 0x0300, 0x00EC}, {0x0041, 0x0308, 0x00C4}, {0x0041, 0x030A, 0x00C5},
    {0x0045, 0x0301, 0x00C9}, {0x006F, 0x0302, 0x00F4}, {0x006F, 0x0308, 0x00F6}, {0x006F, 0x0300, 0x00F2},
    {0x0075, 0x0302, 0x00FB}, {0x0075, 0x0300, 0x00F9}, {0x0079, 0x0308, 0x00FF}, {0x004F, 0x0308, 0x00D6},
    {0x0055, 0x0308, 0x00DC}, {0x0061, 0x0301, 0x00E1}, {0x0069, 0x0301, 0x00ED}, {0x006F, 0x0301, 0x00F3},
    {0x0075, 0x0301, 0x00FA}, {0x006E, 0x0303, 0x00F1}, {0x004E, 0x0303, 0x00D1},
};

static bool IsCombiningAccent(char32_t character) { return character >= 0x0300 && character <= 0x036F; }

static char32_t Compose(char32_t letter, char32_t accent) {
  for (const Composition& c : Compositions) {
    if (c.letter == letter && c.accent == accent) return c.composed;
  }
  return 0;
}

// Faults past this many in a file are counted, not listed: a file that is
// not an advert at all would otherwise bury the first, useful ones.
constexpr size_t MostFaultsListed = 20;

static void CountRest(AdvertReport& report, const std::string& name, size_t listedBefore, size_t found) {
  const size_t listed = report.errors.size() - listedBefore;
  if (found > listed) {
    report.errors.push_back(name + ": and " + std::to_string(found - listed) + " more faults like these");
  }
}

std::vector<std::string> ReadTextLines(const std::string& text, const std::string& name, AdvertReport& report) {
  const size_t listedBefore = report.errors.size();
  size_t faults = 0;
  auto fault = [&](const std::string& where, const std::string& what) {
    if (faults++ < MostFaultsListed) Error(report, where, what);
  };
  std::vector<std::string> coded;
  bool anyText = false;
  size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  size_t lineCount = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const size_t lineStart = start;
    start = end + 1;
    // Past the limit only the count matters; the lines are not read.
    if (++lineCount > static_cast<size_t>(MostTextLines)) continue;
    std::string line = text.substr(lineStart, end - lineStart);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = At(name, static_cast<int>(lineCount));
    std::string codes;
    for (size_t at = 0; at < line.size();) {
      const size_t first = at;
      char32_t character = 0;
      if (!DecodeUtf8(line, at, character)) {
        fault(where + ":" + std::to_string(first + 1),
              "byte 0x" + Hex(static_cast<uint8_t>(line[first]), 2) + " is not UTF-8; save the file as UTF-8");
        codes.clear();
        break;
      }
      size_t next = at;
      char32_t accent = 0;
      if (next < line.size() && DecodeUtf8(line, next, accent) && IsCombiningAccent(accent) &&
          Compose(character, accent) != 0) {
        character = Compose(character, accent);
        at = next;
      }
      const uint8_t code = FontCodeOf(character);
      if (code == 0) {
        fault(where + ":" + std::to_string(first + 1),
              "the font has no glyph for " + Describe(line.substr(first, at - first), character));
        continue;
      }
      codes.push_back(static_cast<char>(code));
    }
    if (codes.size() > static_cast<size_t>(LongestTextLine)) {
      fault(where, "the line is " + std::to_string(codes.size()) + " characters long; the reveal lights " +
                       std::to_string(LongestTextLine) + " at most");
    }
    const size_t text_end = codes.find_last_not_of(' ');
    if (text_end != std::string::npos && text_end + 1 < codes.size()) {
      const size_t spaces = codes.size() - text_end - 1;
      report.warnings.push_back(where + ": the line ends in " + std::to_string(spaces) + " space" +
                                (spaces == 1 ? "" : "s") + ", which flash as letters with nothing to show");
    }
    anyText = anyText || line.find_first_not_of(' ') != std::string::npos;
    coded.push_back(codes);
  }
  CountRest(report, name, listedBefore, faults);
  if (lineCount > static_cast<size_t>(MostTextLines)) {
    Error(report, name,
          std::to_string(lineCount) + " lines; an advert has " + std::to_string(MostTextLines) +
              " at most (the DOS program keeps them all in its one 64 KiB segment)");
  } else if (!anyText) {
    Error(report, name, "no lines: an advert needs at least one line with text");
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

// The words of a line, each with the column (from 1) it starts at.
static std::vector<std::pair<std::string, size_t>> Words(const std::string& line) {
  std::vector<std::pair<std::string, size_t>> words;
  size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    const size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.emplace_back(line.substr(at, end - at), at + 1);
    at = end;
  }
  return words;
}

ColourLines ReadColours(const std::string& text, const std::string& name, Advert& advert, AdvertReport& report) {
  static const char* const RampNames[RampCount] = {"backdrop", "light", "white"};
  ColourLines given;
  int* givenAt[RampCount] = {&given.backdrop, &given.light, &given.white};
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string where = At(name, static_cast<int>(n + 1));
    const auto words = Words(lines[n]);
    if (words.empty() || words[0].first[0] == '#') continue;
    const std::string& ramp = words[0].first;
    int index = 0;
    while (index < RampCount && ramp != RampNames[index]) ++index;
    if (index == RampCount) {
      Error(report, where, "'" + ramp + "' is not a ramp; the ramps are backdrop, light and white");
      continue;
    }
    if (*givenAt[index] != 0) {
      Error(report, where, "the " + ramp + " ramp is given twice");
      continue;
    }
    *givenAt[index] = static_cast<int>(n + 1);
    if (words.size() != 3) {
      Error(report, where, "a ramp is its name and two colours, the first and last entry: " + ramp + " #RRGGBB #RRGGBB");
      continue;
    }
    uint8_t ends[2][3];
    bool good = true;
    for (int e = 0; e < 2; ++e) {
      const auto& [word, column] = words[1 + e];
      if (!ParseColour(word, ends[e])) {
        Error(report, where + ":" + std::to_string(column),
              "'" + word + "' is not a colour: write # and six hex digits, #RRGGBB");
        good = false;
      }
    }
    if (!good) continue;
    for (int i = 0; i < RampLength; ++i) {
      for (int c = 0; c < 3; ++c) {
        const int step = (ends[0][c] * (RampLength - 1 - i) + ends[1][c] * i + (RampLength - 1) / 2) / (RampLength - 1);
        advert.palette[3 * (index * RampLength + i) + c] = static_cast<uint8_t>(step);
      }
    }
  }
  return given;
}

// The relative luminance of a palette entry as the display shows it (its
// 6-bit components widened to 8 bits), as the web's contrast rules reckon it.
static double Luminance(const Advert& advert, int entry) {
  double weighted = 0;
  static constexpr double Weights[3] = {0.2126, 0.7152, 0.0722};
  for (int c = 0; c < 3; ++c) {
    const int component = advert.palette[3 * entry + c];
    const double v = ((component << 2) | (component >> 4)) / 255.0;
    weighted += Weights[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return weighted;
}

void CheckLetterContrast(const Advert& advert, const std::string& name, const ColourLines& given, AdvertReport& report) {
  if (given.light == 0 && given.backdrop == 0) return;
  // The letters are drawn in the light ramp's first entry, over the grid
  // band's cells (5) and lines (6) and the plain rows (10) below it.
  constexpr int Letters = RampLength;
  double lowest = 1e9;
  int behind = 0;
  for (int entry : {5, 6, 10}) {
    const double a = Luminance(advert, Letters), b = Luminance(advert, entry);
    const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    if (ratio < lowest) {
      lowest = ratio;
      behind = entry;
    }
  }
  if (lowest >= LeastLetterContrast) return;
  auto colour = [&](int entry) {
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
      const int component = advert.palette[3 * entry + c];
      rgb = rgb << 8 | static_cast<uint32_t>((component << 2) | (component >> 4));
    }
    return HexColour(rgb);
  };
  char ratio[16];
  std::snprintf(ratio, sizeof ratio, "%.1f", lowest);
  report.warnings.push_back(At(name, given.light != 0 ? given.light : given.backdrop) +
                            ": the letters (the light ramp's first colour, " + colour(Letters) +
                            ") stand out from the backdrop behind them (" + colour(behind) + ") at a contrast of " +
                            ratio + ":1 only; 3:1 or more reads well");
}
