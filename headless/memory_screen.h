// The memory screen as the headless host's files share it. headless_screen.cpp
// is the screen; what watches its frames is linked beside it: the exporter,
// the tests and the benchmarks link watched_frames.cpp (the show handler, the
// count of frames, what the screen holds), and kettlebarn-headless links
// unwatched_frames.cpp, so that the program carries none of that.
#pragma once
#include <cstdint>

#include "display/vga_palette.h"
#include "screen/page.h"

struct MemoryScreen {
  uint8_t videoMode;
  uint8_t pixels[PageSize];
  Palette palette;  // 6-bit components
};
extern MemoryScreen memoryScreen;

// Called by the screen: at ResetHeadlessScreen, and after every copy into
// the screen, with the frame as it was shown.
void ResetFrameWatch();
void WatchFrame();
