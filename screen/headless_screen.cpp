#include <cstring>

#include "screen/headless.h"
#include "screen/hosted_runtime.h"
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
static std::vector<ScriptedKey> keyScript;
static uint32_t readsSoFar = 0;
static uint8_t keyboardPort = 0;  // what the port holds between events

static bool recording = false;
static std::vector<CallRecord> calls;

static void Record(CallRecord record) {
  if (recording) calls.push_back(record);
}

void ResetHeadlessScreen() {
  ReleasePageBlocks();
  FailPageRequest(0);
  videoMode = TextMode;
  std::memset(screen, 0, sizeof screen);
  palette = Palette{};
  framesShown = 0;
  showHandler = nullptr;
  keyScript.clear();
  readsSoFar = 0;
  keyboardPort = 0;
  recording = false;
  calls.clear();
}

uint8_t CurrentVideoMode() { return videoMode; }
const uint8_t* ScreenPixels() { return screen; }
const Palette& CurrentPalette() { return palette; }
uint32_t FramesShown() { return framesShown; }
void SetShowHandler(ShowHandler handler) { showHandler = std::move(handler); }

void ScriptScanCode(uint32_t read, uint8_t code) { keyScript.push_back({read, code}); }
void PressEscapeInFrame(uint32_t frame) { ScriptScanCode(frame, EscapePressed); }

void RecordCalls(bool on) { recording = on; }
const std::vector<CallRecord>& RecordedCalls() { return calls; }

void SetVideoMode(uint8_t mode) {
  Record({BoundaryCall::SetVideoMode, videoMode, nullptr, nullptr, mode});
  videoMode = mode;
  if (mode == GraphicsMode) {
    std::memset(screen, 0, sizeof screen);
    palette = VgaDefaultPalette;
  }
}

void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  Record({BoundaryCall::SetPalette, videoMode, nullptr, nullptr, index});
  palette[index * 3 + 0] = red;
  palette[index * 3 + 1] = green;
  palette[index * 3 + 2] = blue;
}

void CopyPage(PageRef source, PageRef destination) {
  Record({BoundaryCall::CopyPage, videoMode, source.base, destination.base});
  std::memcpy(destination.base, source.base, PageSize);
}

void ClearPage(PageRef page) {
  Record({BoundaryCall::ClearPage, videoMode, nullptr, page.base});
  std::memset(page.base, 0, PageSize);
}

uint8_t ReadScanCode() {
  // The latest scripted event at or before this read sets the port.
  for (const ScriptedKey& key : keyScript) {
    if (key.read == readsSoFar) keyboardPort = key.code;
  }
  ++readsSoFar;
  Record({BoundaryCall::ReadScanCode, videoMode, nullptr, nullptr, keyboardPort});
  return keyboardPort;
}

PageRef ScreenPage() { return PageRef{screen}; }

void PresentScreen() {
  Record({BoundaryCall::PresentScreen, videoMode});
  if (showHandler) showHandler(framesShown, screen, palette);
  ++framesShown;
}
