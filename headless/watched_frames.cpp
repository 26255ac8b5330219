// The frames of the memory screen watched: for the exporter, the tests and
// the benchmarks.
#include "headless/headless.h"
#include "headless/memory_screen.h"

static uint32_t framesShown = 0;
static ShowHandler showHandler;

void ResetFrameWatch() {
  framesShown = 0;
  showHandler = nullptr;
}

void WatchFrame() {
  if (showHandler) showHandler(framesShown, memoryScreen.pixels, memoryScreen.palette);
  ++framesShown;
}

uint8_t CurrentVideoMode() { return memoryScreen.videoMode; }
const uint8_t* ScreenPixels() { return memoryScreen.pixels; }
const Palette& CurrentPalette() { return memoryScreen.palette; }
uint32_t FramesShown() { return framesShown; }
void SetShowHandler(ShowHandler handler) { showHandler = std::move(handler); }
