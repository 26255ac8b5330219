// The formats the exporter writes, a row each: how OUTPUT names it, what it
// takes, what its --help line says and which writer writes it. The option
// check and the export read everything about a format from its row; adding
// a format is one row (export.cpp) and one writer.
#pragma once
#include <cstdint>
#include <string>

#include "tools/embedded_programs.h"
#include "tools/export.h"
#include "tools/export_options.h"
#include "tools/video_file.h"

// Writes the frames the options select, whole or not at all; returns false
// when `progress` stopped it. Throws WriteError.
using FormatWriter = bool (*)(const ExportOptions& options, const ExportProgress& progress);

struct FormatRow {
  ExportFormat format;
  const char* name;                  // in messages: "GIF"
  const char* extensions[2];         // how OUTPUT ends, in lower case; the first is the one shown
  const char* usage;                 // its line in --help, the name and the size left out
  const char* shown = nullptr;       // how --help names it, where not NAME and the extension
  PixelScale size;                   // by default; the page's own where the format is for further work
  PixelScale largest;                // the largest picture it takes
  bool timing = false;               // plays at a rate, so takes --fps
  uint32_t step = 1;                 // intro frames a written frame by default
  uint32_t highestRate = 0;          // frames a second it plays at most; 0 where any rate goes
  const char* rateLimit = nullptr;   // why
  bool evenSize = false;             // stores colour at half size, so its sides must be even
  bool numbered = false;             // takes a number field: one file a frame
  bool byteBudget = false;           // takes --max-bytes: the export chooses its size and rate
  VideoCodec codec = VideoCodec::Ffv1;  // the videos' codec
  bool exact = true;                 // every pixel one page pixel's colour (else scaled smoothly)
  bool program = false;              // a program carrying the advert, not frames
  EmbeddedProgram carried = EmbeddedProgram::Dos;  // which, for a program
  FormatWriter write = nullptr;
};

// Every format, in the order --help lists them.
const FormatRow* FormatRows(size_t* count);
const FormatRow& RowOf(ExportFormat format);
// The row whose extension ends `output`, or null.
const FormatRow* RowNamedBy(const std::string& output);
