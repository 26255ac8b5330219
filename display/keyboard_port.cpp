#include "display/keyboard_port.h"

#include "display/press_latch.h"
#include "screen/screen.h"

constexpr uint8_t ReleaseBit = 0x80;

static PressLatch latch;
static bool windowClosed = false;
// Keys whose press switched the display: their release is swallowed too,
// even when Alt was let go first.
static bool switchKeyDown[128];

KeyAction FeedSetOneKey(uint8_t scanCode, bool pressed, bool repeat, bool fullScreenSwitch) {
  const uint8_t code = scanCode & 0x7F;
  if (pressed && fullScreenSwitch) {
    const bool first = !switchKeyDown[code] && !repeat;
    switchKeyDown[code] = true;
    return first ? KeyAction::ToggleFullScreen : KeyAction::None;
  }
  if (!pressed && switchKeyDown[code]) {
    switchKeyDown[code] = false;
    return KeyAction::None;
  }
  latch.Report(pressed ? code : static_cast<uint8_t>(code | ReleaseBit), repeat);
  return KeyAction::None;
}

void CloseWindowToPort() { windowClosed = true; }

uint8_t ReadKeyboardPort() { return windowClosed ? EscapePressed : latch.Read(); }

void ResetKeyboardPort() {
  latch.Reset();
  windowClosed = false;
  for (bool& down : switchKeyDown) down = false;
}
