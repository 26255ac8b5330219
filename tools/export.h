// Running the intro headless and writing its frames out. For
// kettlebarn-export and the benchmarks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/vga_palette.h"
#include "tools/export_options.h"

// Called with every frame handed over, as it reached the screen.
using FrameConsumer = std::function<void(uint32_t frame, const uint8_t* page, const Palette& palette)>;
// Called after each frame handed over; returning false stops the run.
using KeepGoing = std::function<bool(uint32_t framesDone)>;

// Runs a fresh intro from its start-up up to frame end − 1 and hands frames
// from `first` on to `consume`: every one, or those `advance` picks (output
// frame k is intro frame first + k × intro / output). Whatever `consume`
// throws ends the run and is thrown on; returns false when `keepGoing`
// stopped it.
bool ExportFrames(uint32_t first, uint32_t end, const FrameConsumer& consume, const KeepGoing& keepGoing,
                  FrameAdvance advance = {});

// Told after each frame written how many are done and how many bytes the
// output holds so far; returning false stops the export.
using ExportProgress = std::function<bool(uint32_t framesDone, uint64_t bytesSoFar)>;

// Thrown where the progress callback asked to stop part way through a frame.
struct Stopped {};

// Thrown where this build lacks a part the output needs (a program whose
// part was not built).
struct NotBuilt {
  std::string message;
};

// Writes what the options select to their output, whole or not at all: the
// frames, or a program the exporter carries with the advert in the
// exporter's room. Throws WriteError, NotBuilt and Stopped; returns false when
// `progress` stopped it (nothing is left behind then either).
// Within a byte budget it tries choices of size and rate in turn and tells
// in `chosen` the one it kept.
bool RunExport(const ExportOptions& options, const ExportProgress& progress, std::string* chosen = nullptr);
