// The desktop's keyboard port: SDL's key events as the bytes a PC keyboard
// would have left in its data port.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "desktop/keyboard_port.h"

TEST(KeyboardPort, SetOneCodesOfKeys) {
  struct Case {
    SDL_Scancode key;
    uint8_t code;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_Q, 0x10},      {SDL_SCANCODE_P, 0x19},      {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_L, 0x26},      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_M, 0x32},      {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_F1, 0x3B},
      {SDL_SCANCODE_F10, 0x44},    {SDL_SCANCODE_F11, 0x57},    {SDL_SCANCODE_F12, 0x58},
      {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_LALT, 0x38},
      {SDL_SCANCODE_KP_7, 0x47},   {SDL_SCANCODE_KP_0, 0x52},
      // E0-prefixed keys leave their second byte in the port.
      {SDL_SCANCODE_UP, 0x48},     {SDL_SCANCODE_DELETE, 0x53}, {SDL_SCANCODE_RCTRL, 0x1D},
      {SDL_SCANCODE_KP_ENTER, 0x1C},
      // Keys a PC keyboard lacks.
      {SDL_SCANCODE_F13, 0x00},    {SDL_SCANCODE_AUDIOPLAY, 0x00},
  };
  for (const Case& c : cases) EXPECT_EQ(SetOneMakeCode(c.key), c.code) << "scancode " << c.key;
}

TEST(KeyboardPort, OnlyThePressOfEscapeReadsOne) {
  for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
    const auto scancode = static_cast<SDL_Scancode>(key);
    if (scancode == SDL_SCANCODE_F11) continue;  // switches the display instead
    ResetKeyboardPort();
    FeedKeyEvent(scancode, true, false, false);
    const uint8_t press = ReadKeyboardPort();
    EXPECT_EQ(press == 1, scancode == SDL_SCANCODE_ESCAPE) << "scancode " << key;
    EXPECT_LT(press, 0x80) << "scancode " << key;
    FeedKeyEvent(scancode, false, false, false);
    EXPECT_EQ(ReadKeyboardPort(), press | 0x80) << "scancode " << key;
  }
}

TEST(KeyboardPort, HoldsTheLastEvent) {
  ResetKeyboardPort();
  EXPECT_EQ(ReadKeyboardPort(), 0);
  FeedKeyEvent(SDL_SCANCODE_A, true, false, false);
  EXPECT_EQ(ReadKeyboardPort(), 0x1E);
  FeedKeyEvent(SDL_SCANCODE_ESCAPE, true, false, false);
  EXPECT_EQ(ReadKeyboardPort(), 1);
  EXPECT_EQ(ReadKeyboardPort(), 1);  // a held key reads the same again
  FeedKeyEvent(SDL_SCANCODE_ESCAPE, true, true, false);
  EXPECT_EQ(ReadKeyboardPort(), 1);
  FeedKeyEvent(SDL_SCANCODE_ESCAPE, false, false, false);
  EXPECT_EQ(ReadKeyboardPort(), 129);
  FeedKeyEvent(SDL_SCANCODE_A, false, false, false);
  EXPECT_EQ(ReadKeyboardPort(), 0x9E);
}

TEST(KeyboardPort, FullScreenSwitchesLeaveThePortAsItWas) {
  ResetKeyboardPort();
  EXPECT_EQ(FeedKeyEvent(SDL_SCANCODE_LALT, true, false, true), KeyAction::None);
  EXPECT_EQ(FeedKeyEvent(SDL_SCANCODE_RETURN, true, false, true), KeyAction::ToggleFullScreen);
  EXPECT_EQ(FeedKeyEvent(SDL_SCANCODE_RETURN, true, true, true), KeyAction::None);  // held: one switch
  EXPECT_EQ(ReadKeyboardPort(), 0x38);
  FeedKeyEvent(SDL_SCANCODE_LALT, false, false, false);
  EXPECT_EQ(ReadKeyboardPort(), 0xB8);
  // Enter let go after Alt: still part of the switch.
  EXPECT_EQ(FeedKeyEvent(SDL_SCANCODE_RETURN, false, false, false), KeyAction::None);
  EXPECT_EQ(ReadKeyboardPort(), 0xB8);

  EXPECT_EQ(FeedKeyEvent(SDL_SCANCODE_F11, true, false, false), KeyAction::ToggleFullScreen);
  EXPECT_EQ(FeedKeyEvent(SDL_SCANCODE_F11, false, false, false), KeyAction::None);
  EXPECT_EQ(ReadKeyboardPort(), 0xB8);

  // Enter alone is an ordinary key.
  EXPECT_EQ(FeedKeyEvent(SDL_SCANCODE_RETURN, true, false, false), KeyAction::None);
  EXPECT_EQ(ReadKeyboardPort(), 0x1C);
  FeedKeyEvent(SDL_SCANCODE_RETURN, false, false, false);
  EXPECT_EQ(ReadKeyboardPort(), 0x9C);
}

TEST(KeyboardPort, AClosedWindowReadsAsEscapeFromThenOn) {
  ResetKeyboardPort();
  FeedKeyEvent(SDL_SCANCODE_A, true, false, false);
  CloseWindowToPort();
  EXPECT_EQ(ReadKeyboardPort(), 1);
  FeedKeyEvent(SDL_SCANCODE_A, false, false, false);
  EXPECT_EQ(ReadKeyboardPort(), 1);
  ResetKeyboardPort();
  EXPECT_EQ(ReadKeyboardPort(), 0);
}

// On-screen keyboards and remote desktops send a press and its release
// together, often between two reads: each press must still be read once.
TEST(KeyboardPort, APressReleasedBeforeTheNextReadIsReadOnce) {
  struct Case {
    const char* name;
    std::vector<std::pair<SDL_Scancode, bool>> events;  // key, pressed
    std::vector<uint8_t> reads;
  };
  const Case cases[] = {
      {"a tap of Escape", {{SDL_SCANCODE_ESCAPE, true}, {SDL_SCANCODE_ESCAPE, false}}, {0x01, 0x81, 0x81}},
      {"two taps in turn",
       {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, false}, {SDL_SCANCODE_ESCAPE, true}, {SDL_SCANCODE_ESCAPE, false}},
       {0x1E, 0x01, 0x81, 0x81}},
      {"a tap inside a held key",
       {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_ESCAPE, true}, {SDL_SCANCODE_ESCAPE, false}},
       {0x1E, 0x01, 0x81}},
      {"a held key stays", {{SDL_SCANCODE_ESCAPE, true}}, {0x01, 0x01}},
  };
  for (const Case& c : cases) {
    ResetKeyboardPort();
    ReadKeyboardPort();
    for (const auto& [key, pressed] : c.events) FeedKeyEvent(key, pressed, false, false);
    std::vector<uint8_t> reads;
    for (size_t i = 0; i < c.reads.size(); ++i) reads.push_back(ReadKeyboardPort());
    EXPECT_EQ(reads, c.reads) << c.name;
  }
}

TEST(KeyboardPort, HoldsSixteenUnreadPressesLikeTheKeyboardsBuffer) {
  ResetKeyboardPort();
  for (int i = 0; i < 20; ++i) {
    FeedKeyEvent(i % 2 ? SDL_SCANCODE_A : SDL_SCANCODE_ESCAPE, true, false, false);
    FeedKeyEvent(i % 2 ? SDL_SCANCODE_A : SDL_SCANCODE_ESCAPE, false, false, false);
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ReadKeyboardPort(), i % 2 ? 0x1E : 0x01) << "read " << i;
  EXPECT_EQ(ReadKeyboardPort(), 0x9E);  // the rest were lost; the last event shows
}
