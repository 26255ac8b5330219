// How many frames the advert's text lines take: the one place the length of
// a cycle, and where each line falls in it, comes from. The exporter's and
// the headless program's default range, the web page's still, the
// benchmarks and the tests take it from here. Each reads the lines of the
// block in AdvertRoom, which must have passed CheckAdvert.
#pragma once
#include <cstdint>

// From frame 0 of a line of `length` characters to frame 0 of the next line:
// LineDuration (8 × length + 150) frames, less the one the end check has
// already counted in the load frame, then the 127 frames of the fade.
constexpr uint32_t LineCycleFrames(uint32_t length) { return 8 * length + 150 - 1 + 127; }

// The advert's own number of lines, one cycle's worth.
uint32_t LinesInCycle();

// One pass through all the lines, once the run is under way.
uint32_t FramesInCycle();

// The run's first line is one frame longer: its end check starts counting
// from 0 rather than from the load frame's 1.
uint32_t FramesInFirstCycle();

// The frame of the run that is frame 0 of line `index` in the first cycle.
// The run's first line is one frame longer, so every later one starts a frame
// later than the plain sum of the lines before it.
uint32_t LineStartFrame(uint32_t index);

// A frame of the first cycle in which line `index` stands whole: every glyph
// is drawn, the last letter's flash (from 8 × length − 8, 127 frames long)
// is over, and the end of the line (8 × length + 149 at the earliest) has not
// come yet.
uint32_t LineWholeFrame(uint32_t index);
