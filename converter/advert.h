// An advert: the folder of plain files that makes the intro a board's own.
//
//   lines.txt    the text lines, one a line, UTF-8 (required)
//   logo.png     the 320 × 50 logo: dark pixels are ground, light ones logo
//   logo.txt     or the logo as 50 rows of 320 '.' (ground) and '#' (logo)
//   colours.txt  the palette's ramps (optional)
//
// Read when a program is built, by the programs' --advert option, by the
// exporter and by kettlebarn-advert; its tests check the verdicts directly.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "advert_block/advert_block.h"
#include "backdrop/logo.h"

// The logo's size is the backdrop's, and the palette entries an advert sets
// are the block's: three ramps of 32.
constexpr int LogoWidth = LogoPictureWidth;
constexpr int LogoHeight = LogoPictureHeight;
constexpr int RampCount = 3;
constexpr int RampLength = AdvertPaletteEntries / RampCount;

struct Advert {
  std::vector<std::string> lines;                   // in font codes, one byte a character
  std::array<uint8_t, LogoWidth * LogoHeight> logo{};  // 0 ground, 1 logo, row by row
  std::array<uint8_t, RampCount * RampLength * 3> palette{};  // entries 0 to 95, 6-bit red, green, blue
};

// What reading found: errors stop the build, warnings do not. Each names the
// file and, where there is one, the line: "DIR/lines.txt:4: ...".
struct AdvertReport {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

// Prints the report's warnings (marked so) and faults to standard error, one
// a line.
void PrintAdvertReport(const AdvertReport& report);

// Reads the advert in `folder`.
Advert ReadAdvert(const std::string& folder, AdvertReport& report);

// The parts of ReadAdvert, each given the file's contents and the name to
// report it under.
std::vector<std::string> ReadTextLines(const std::string& text, const std::string& name, AdvertReport& report);
void ReadLogoText(const std::string& text, const std::string& name, Advert& advert, AdvertReport& report);
void ReadLogoPng(const std::string& path, Advert& advert, AdvertReport& report);
// Which line of colours.txt gave each ramp, 0 for none.
struct ColourLines {
  int backdrop = 0, light = 0, white = 0;
};
ColourLines ReadColours(const std::string& text, const std::string& name, Advert& advert, AdvertReport& report);

// The contrast, as the web's accessibility rules reckon it, below which the
// letters are hard to tell from the backdrop.
constexpr double LeastLetterContrast = 3.0;

// Warns, at the line of colours.txt that set it, of letters too close in
// brightness to the backdrop behind them.
void CheckLetterContrast(const Advert& advert, const std::string& name, const ColourLines& given, AdvertReport& report);

// The intro's own ramps, for ramps the advert leaves out.
std::array<uint8_t, RampCount * RampLength * 3> DefaultPalette();

// Warns of logo pixels that the backdrop does not show as a smeared logo.
void CheckLogoPlacement(const Advert& advert, const std::string& name, AdvertReport& report);

