// The exporter's command line: what to write, which frames, at what size.
// Read by kettlebarn-export's main; the tests check its verdicts directly.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "text/cycle.h"

enum class ExportFormat { Gif, Png, Raw };

// A file name holding one printf-style number field (%d or %0Nd): the text
// before it, its width (0 for none) and the text after it.
struct NumberField {
  std::string before;
  int width = 0;
  std::string after;
};

struct ExportOptions {
  std::string output;           // a path, or "-" for standard output
  ExportFormat format = ExportFormat::Raw;
  std::optional<NumberField> numbered;  // PNG only: one file per frame
  uint32_t first = 0;           // frames first to end − 1
  uint32_t end = 0;
  int fps = 50;
  int scale = 1;
  bool aspect = false;          // pixels 5 wide and 6 tall per unit of scale
  bool lines = false;           // one PNG: every line whole, a frame each, stacked
  bool help = false;
  bool version = false;
};

// Above this the delays of a GIF fall below 2 centiseconds, which browsers
// play as 10.
constexpr int HighestGifRate = 50;
constexpr int HighestScale = 16;

struct ParsedOptions {
  ExportOptions options;
  std::string error;  // one line, empty when the command line is good
};

ParsedOptions ParseExportOptions(int argc, const char* const* argv);

// Finds the number field in a file name. Empty when there is no '%' at all;
// `error` says why a name with a '%' is not a usable pattern.
std::optional<NumberField> FindNumberField(const std::string& name, std::string* error);

// The name of the file for frame `frame`.
std::string NumberedName(const NumberField& field, uint32_t frame);

std::string ExportUsage();
