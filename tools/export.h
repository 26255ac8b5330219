// Running the intro headless and writing its frames out. For
// kettlebarn-export and the benchmarks.
#pragma once
#include <cstdint>
#include <functional>

#include "display/vga_palette.h"
#include "tools/export_options.h"

// Called with every frame in the range as it reached the screen.
using FrameConsumer = std::function<void(uint32_t frame, const uint8_t* page, const Palette& palette)>;
// Called after each frame handed over; returning false stops the run.
using KeepGoing = std::function<bool(uint32_t framesDone)>;

// Runs a fresh intro from its start-up to frame end − 1 and hands frames
// first to end − 1 to `consume`. Whatever `consume` throws ends the run and is
// thrown on; returns false when `keepGoing` stopped it.
bool ExportFrames(uint32_t first, uint32_t end, const FrameConsumer& consume, const KeepGoing& keepGoing);

// Writes the frames the options select to their output, whole or not at all.
// Throws WriteError; returns false when `keepGoing` stopped it (nothing is
// left behind then either).
bool RunExport(const ExportOptions& options, const KeepGoing& keepGoing);
