// The memory-only host: the screen is a page in memory, the keyboard plays a
// script, and each shown frame goes to a handler.
#include <cstring>

#include "headless/headless.h"
#include "hosted/page_blocks.h"
#include "screen/screen.h"

static uint8_t videoMode = TextMode;
static uint8_t screen[PageSize];
static Palette palette{};
static uint32_t framesShown = 0;
static ShowHandler showHandler;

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
  videoMode = TextMode;
  std::memset(screen, 0, sizeof screen);
  palette = Palette{};
  framesShown = 0;
  showHandler = nullptr;
  scriptedKeys = 0;
  readsSoFar = 0;
  keyboardPort = 0;
}

uint8_t CurrentVideoMode() { return videoMode; }
const uint8_t* ScreenPixels() { return screen; }
const Palette& CurrentPalette() { return palette; }
uint32_t FramesShown() { return framesShown; }
void SetShowHandler(ShowHandler handler) { showHandler = std::move(handler); }

bool ScriptScanCode(uint32_t read, uint8_t code) {
  if (scriptedKeys == MostScriptedKeys) return false;
  keyScript[scriptedKeys++] = {read, code};
  return true;
}
bool PressEscapeInFrame(uint32_t frame) { return ScriptScanCode(frame, EscapePressed); }

void SetVideoMode(uint8_t mode) {
  videoMode = mode;
  if (mode == GraphicsMode) {
    std::memset(screen, 0, sizeof screen);
    palette = VgaDefaultPalette;
  }
}

void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  palette[index * 3 + 0] = red;
  palette[index * 3 + 1] = green;
  palette[index * 3 + 2] = blue;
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

PageRef ScreenPage() { return PageRef{screen}; }

void PresentScreen() {
  if (showHandler) showHandler(framesShown, screen, palette);
  ++framesShown;
}
