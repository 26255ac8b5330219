// How many frames the stored text lines take: the one place the length of a
// cycle comes from. The exporter's and the headless program's default range,
// the benchmarks and the tests take it from here.
#pragma once
#include <cstdint>

#include "advert/lines.h"

// From frame 0 of a line of `length` characters to frame 0 of the next line:
// LineDuration (8 × length + 150) frames, less the one the end check has
// already counted in the load frame, then the 127 frames of the fade.
constexpr uint32_t LineCycleFrames(uint32_t length) { return 8 * length + 150 - 1 + 127; }

constexpr uint32_t TextLineLength(const char* text) {
  uint32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// One pass through all stored lines, once the run is under way.
constexpr uint32_t FramesInCycle = [] {
  uint32_t frames = 0;
  for (const char* text : TextLineSource) frames += LineCycleFrames(TextLineLength(text));
  return frames;
}();

// The run's first line is one frame longer: its end check starts counting
// from 0 rather than from the load frame's 1.
constexpr uint32_t FramesInFirstCycle = FramesInCycle + 1;
