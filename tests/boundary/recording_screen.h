// A screen that records every call the intro makes across the boundary, with
// the video mode in force at each. Linked in place of a host's screen by the
// boundary tests alone.
#pragma once
#include <cstdint>
#include <vector>

enum class BoundaryCall { SetVideoMode, SetPalette, CopyPage, ClearPage, ReadScanCode, PresentScreen };

struct CallRecord {
  BoundaryCall call;
  uint8_t mode;                      // video mode when the call was made
  const uint8_t* source = nullptr;   // page arguments (destination for ClearPage)
  const uint8_t* destination = nullptr;
  uint8_t value = 0;                 // mode set, palette index, or scan code read
};

// Text mode, a blank screen, nothing recorded; the keyboard reads Escape from
// read number `escapeRead` (counted from 0) on and 0 before it.
void ResetRecordingScreen(uint32_t escapeRead);

const std::vector<CallRecord>& RecordedCalls();
const uint8_t* RecordingScreenPixels();
