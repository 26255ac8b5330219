#include "tests/boundary/recording_screen.h"

#include <cstring>

#include "hosted/page_blocks.h"
#include "screen/screen.h"

static uint8_t videoMode = TextMode;
static uint8_t screen[PageSize];
static std::vector<CallRecord> calls;
static uint32_t reads = 0;
static uint32_t escapeFrom = 0;

void ResetRecordingScreen(uint32_t escapeRead) {
  ReleasePageBlocks();
  videoMode = TextMode;
  std::memset(screen, 0, sizeof screen);
  calls.clear();
  reads = 0;
  escapeFrom = escapeRead;
}

const std::vector<CallRecord>& RecordedCalls() { return calls; }
const uint8_t* RecordingScreenPixels() { return screen; }

void SetVideoMode(uint8_t mode) {
  calls.push_back({BoundaryCall::SetVideoMode, videoMode, nullptr, nullptr, mode});
  videoMode = mode;
}

void SetPalette(uint8_t index, uint8_t, uint8_t, uint8_t) {
  calls.push_back({BoundaryCall::SetPalette, videoMode, nullptr, nullptr, index});
}

void CopyPage(PageRef source, PageRef destination) {
  calls.push_back({BoundaryCall::CopyPage, videoMode, source.base, destination.base});
  std::memcpy(destination.base, source.base, PageSize);
}

void ClearPage(PageRef page) {
  calls.push_back({BoundaryCall::ClearPage, videoMode, nullptr, page.base});
  std::memset(page.base, 0, PageSize);
}

uint8_t ReadScanCode() {
  const uint8_t code = reads++ >= escapeFrom ? EscapePressed : 0;
  calls.push_back({BoundaryCall::ReadScanCode, videoMode, nullptr, nullptr, code});
  return code;
}

PageRef ScreenPage() { return PageRef{screen}; }

void PresentScreen() { calls.push_back({BoundaryCall::PresentScreen, videoMode}); }
