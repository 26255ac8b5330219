// The exporter's command line: what to write, which frames, how fast, at
// what size. Read by kettlebarn-export's main; the tests check its verdicts
// directly.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "display/frame_pacer.h"

#include "tools/gif_animation.h"
#include "tools/pixel_scale.h"

enum class ExportFormat { Gif, Png, Raw, Webp, Mp4, Webm, Mkv, DosProgram, WindowsProgram, WebPage };

// A file name holding one printf-style number field (%d or %0Nd): the text
// before it, its width (0 for none) and the text after it.
struct NumberField {
  std::string before;
  int width = 0;
  std::string after;
};

// Which intro frames become output frames: output frame k shows intro frame
// first + k × intro / output, rounded down. 2/1 takes every second frame;
// 70/25 picks frames for 25 a second at the intro's own speed.
struct FrameAdvance {
  uint32_t intro = 1;
  uint32_t output = 1;
};

struct ExportOptions {
  std::string output;           // a path, or "-" for standard output
  ExportFormat format = ExportFormat::Raw;
  std::optional<NumberField> numbered;  // PNG only: one file per frame
  uint32_t first = 0;           // intro frames first to end − 1 are covered
  uint32_t end = 0;
  FrameAdvance advance;         // which of them are written
  FrameTiming timing;           // how long each written frame shows, where the format has timing
  PixelScale size;              // the written picture
  bool lines = false;           // one PNG: every line whole, a frame each, stacked
  uint64_t maxBytes = 0;        // the most bytes the file may take (0: no limit): the export chooses size and rate
  uint32_t bitRate = 0;         // video bits a second (0: constant quality)
  std::string place;            // the --for place whose limits hold, if any
  std::string notice;           // one line said before the export, where the options make a trade
  bool help = false;
  bool version = false;
};

// The intro's own rate, the refresh of the PC's display mode.
constexpr uint32_t IntroFramesPerSecond = ModeRefreshRate;
constexpr int HighestScale = 16;

// How the sheet of the lines (--lines) lays them out: one under another in
// columns that image viewers still take whole, the fewest columns that keep
// each under 16 lines and 16000 pixels, the lines spread evenly over them.
struct SheetLayout {
  int columns = 1;
  int rows = 1;  // lines in the first columns; the last may hold fewer
};
SheetLayout LayOutSheet(int lines, PixelScale size);

// Output frames that cover intro frames first to end − 1, and the intro frame
// shown in output frame k.
uint32_t OutputFrameCount(const ExportOptions& options);
uint32_t IntroFrameOf(const ExportOptions& options, uint32_t k);

struct ParsedOptions {
  ExportOptions options;
  std::string error;  // one line, empty when the command line is good
};

ParsedOptions ParseExportOptions(int argc, const char* const* argv);

// A place a board posts to (--for), with the limits it publishes.
struct Place {
  const char* name;
  ExportFormat format;
  PixelScale size;
  uint32_t step;      // every step-th intro frame, at 70/step a second
  uint64_t maxBytes;  // 0: none that matters
};
// Every place, in the order --help lists them.
const Place* Places(size_t* count);

// A rate in frames a second as people write it: "35", "23.3".
std::string RateText(FrameTiming timing);

// Finds the number field in a file name. Empty when there is no '%' at all;
// `error` says why a name with a '%' is not a usable pattern.
std::optional<NumberField> FindNumberField(const std::string& name, std::string* error);

// The name of the file for frame `frame`.
std::string NumberedName(const NumberField& field, uint32_t frame);

std::string ExportUsage();
