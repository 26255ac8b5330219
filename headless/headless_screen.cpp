// The memory-only host: the screen is a page in memory, and the keyboard
// plays a script. What watches the frames is linked beside it
// (memory_screen.h).
#include <cstring>

#include "headless/headless.h"
#include "headless/memory_screen.h"
#include "hosted/page_blocks.h"
#include "screen/screen.h"

MemoryScreen memoryScreen = {TextMode, {}, {}};

struct ScriptedKey {
  uint32_t read;
  uint8_t code;
};
// A table of fixed size: the host must not ask for memory around the intro's
// own page requests, so that short memory ends only in the intro's runtime
// error.
static ScriptedKey keyScript[MostScriptedKeys];
static int scriptedKeys = 0;
static uint32_t readsSoFar = 0;
static uint8_t keyboardPort = 0;  // what the port holds between events

void ResetHeadlessScreen() {
  ReleasePageBlocks();
  memoryScreen.videoMode = TextMode;
  std::memset(memoryScreen.pixels, 0, sizeof memoryScreen.pixels);
  memoryScreen.palette = Palette{};
  ResetFrameWatch();
  scriptedKeys = 0;
  readsSoFar = 0;
  keyboardPort = 0;
}

bool ScriptScanCode(uint32_t read, uint8_t code) {
  if (scriptedKeys == MostScriptedKeys) return false;
  keyScript[scriptedKeys++] = {read, code};
  return true;
}
bool PressEscapeInFrame(uint32_t frame) { return ScriptScanCode(frame, EscapePressed); }

void SetVideoMode(uint8_t mode) {
  memoryScreen.videoMode = mode;
  if (mode == GraphicsMode) {
    std::memset(memoryScreen.pixels, 0, sizeof memoryScreen.pixels);
    memoryScreen.palette = VgaDefaultPalette;
  }
}

void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  memoryScreen.palette[index * 3 + 0] = red;
  memoryScreen.palette[index * 3 + 1] = green;
  memoryScreen.palette[index * 3 + 2] = blue;
}

void CopyPage(PageRef source, PageRef destination) { std::memcpy(destination.base, source.base, PageSize); }

void ClearPage(PageRef page) { std::memset(page.base, 0, PageSize); }

uint8_t ReadScanCode() {
  // The latest scripted event at or before this read sets the port.
  for (int i = 0; i < scriptedKeys; ++i) {
    if (keyScript[i].read == readsSoFar) keyboardPort = keyScript[i].code;
  }
  ++readsSoFar;
  return keyboardPort;
}

PageRef ScreenPage() { return PageRef{memoryScreen.pixels}; }

void PresentScreen() { WatchFrame(); }
