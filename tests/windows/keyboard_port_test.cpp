// The Windows keyboard port: what the intro reads after key messages.
#include "display/keyboard_port.h"

#include <gtest/gtest.h>

#include "screen/screen.h"

namespace {

constexpr uint8_t Escape = 0x01, Enter = 0x1C, A = 0x1E, F11 = 0x57, Up = 0x48;

class WindowsKeyboardPort : public ::testing::Test {
 protected:
  void SetUp() override { ResetKeyboardPort(); }
};

TEST_F(WindowsKeyboardPort, HoldsTheLastPressOrReleaseAsSetOneBytes) {
  EXPECT_EQ(ReadKeyboardPort(), 0);
  struct Case {
    uint8_t scanCode;
    bool pressed;
    uint8_t port;
  } cases[] = {
      {Escape, true, EscapePressed}, {Escape, false, 0x81}, {A, true, 0x1E},
      {Up, true, 0x48},  // an E0 key: the port keeps its second byte
      {A, false, 0x9E},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FeedSetOneKey(c.scanCode, c.pressed, false, false), KeyAction::None);
    EXPECT_EQ(ReadKeyboardPort(), c.port) << "scan code " << int(c.scanCode) << (c.pressed ? " pressed" : " released");
  }
}

TEST_F(WindowsKeyboardPort, SwitchKeysToggleOncePerHoldAndLeaveThePortAlone) {
  FeedSetOneKey(A, true, false, false);
  EXPECT_EQ(FeedSetOneKey(F11, true, false, true), KeyAction::ToggleFullScreen);
  EXPECT_EQ(FeedSetOneKey(F11, true, true, true), KeyAction::None);
  EXPECT_EQ(FeedSetOneKey(F11, false, false, false), KeyAction::None);
  EXPECT_EQ(ReadKeyboardPort(), 0x1E);
  // Alt+Enter whose Alt is let go before Enter: Enter's release is swallowed too.
  EXPECT_EQ(FeedSetOneKey(Enter, true, false, true), KeyAction::ToggleFullScreen);
  EXPECT_EQ(FeedSetOneKey(Enter, false, false, false), KeyAction::None);
  EXPECT_EQ(ReadKeyboardPort(), 0x1E);
  // Enter alone is an ordinary key.
  FeedSetOneKey(Enter, true, false, false);
  EXPECT_EQ(ReadKeyboardPort(), Enter);
}

TEST_F(WindowsKeyboardPort, ATapBetweenTwoReadsIsReadOnce) {
  FeedSetOneKey(Escape, true, false, false);
  FeedSetOneKey(Escape, false, false, false);
  EXPECT_EQ(ReadKeyboardPort(), EscapePressed);
  EXPECT_EQ(ReadKeyboardPort(), 0x81);
}

TEST_F(WindowsKeyboardPort, AClosedWindowReadsEscapeWhateverFollowsUntilReset) {
  CloseWindowToPort();
  FeedSetOneKey(A, true, false, false);
  EXPECT_EQ(ReadKeyboardPort(), EscapePressed);
  ResetKeyboardPort();
  EXPECT_EQ(ReadKeyboardPort(), 0);
}

}  // namespace
