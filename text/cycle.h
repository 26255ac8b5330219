// How many frames the stored text lines take: the one place the length of a
// cycle, and where each line falls in it, comes from. The exporter's and the
// headless program's default range, the benchmarks and the tests take it from
// here.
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

// The advert's own number of lines, one cycle's worth.
constexpr uint32_t LinesInCycle = sizeof(TextLineSource) / sizeof(TextLineSource[0]);

// The frame of the run that is frame 0 of line `index` in the first cycle.
// The run's first line is one frame longer, so every later one starts a frame
// later than the plain sum of the lines before it.
constexpr uint32_t LineStartFrame(uint32_t index) {
  uint32_t frame = index == 0 ? 0 : 1;
  for (uint32_t line = 0; line < index; ++line) frame += LineCycleFrames(TextLineLength(TextLineSource[line]));
  return frame;
}

// A frame of the first cycle in which line `index` stands whole: every glyph
// is drawn, the last letter's flash (from 8 × length − 8, 127 frames long)
// is over, and the end of the line (8 × length + 149 at the earliest) has not
// come yet.
constexpr uint32_t LineWholeFrame(uint32_t index) {
  return LineStartFrame(index) + 8 * TextLineLength(TextLineSource[index]) + 140;
}
