// The frame driver: start-up order, the frame loop, shutdown and the one
// error stop.
#include <gtest/gtest.h>

#include "main/intro.h"
#include "main/runtime_error.h"
#include "headless/headless.h"
#include "screen/screen.h"
#include "tests/intro_runner.h"

static uint32_t FramesUntilEscapeWith(const std::vector<std::pair<uint32_t, uint8_t>>& script) {
  ResetHeadlessScreen();
  for (auto [read, code] : script) ScriptScanCode(read, code);
  EXPECT_EQ(RunIntro(), 0);
  EXPECT_EQ(CurrentVideoMode(), TextMode);
  return FramesShown();
}

TEST(FrameLoop, LeavesOnlyOnExactlyEscapePressed) {
  // Releases, other keys and Escape's release all go on; the press ends the
  // run after the frame in which it was read.
  EXPECT_EQ(FramesUntilEscapeWith({{0, 129}, {2, 30}, {3, 0x81}, {5, 1}}), 6u);
  EXPECT_EQ(FramesUntilEscapeWith({{0, 1}, {1, 129}}), 1u);
}

TEST(FrameLoop, AlwaysShowsOneFrameEvenWithEscapeHeldAtStart) {
  // The port already holds Escape's press when the program starts.
  EXPECT_EQ(FramesUntilEscapeWith({{0, EscapePressed}}), 1u);
}

TEST(FrameLoop, FirstFrameIsComposedOnTheClearedPageAndLaterOnesOnTheBackdrop) {
  StartFreshIntro();
  const std::vector<uint8_t> backdrop = PageBytes(BackgroundPage.base);
  std::vector<std::vector<uint8_t>> shown;
  SetShowHandler([&](uint32_t, const uint8_t* screen, const Palette&) { shown.push_back(PageBytes(screen)); });
  RunUntilFrame(2);
  ASSERT_EQ(shown.size(), 3u);
  // Whatever is drawn over them, the frames differ from their base only where
  // something was drawn; frame 0's untouched corner is the cleared page's 0,
  // and frame 1 starts from the backdrop.
  EXPECT_EQ(shown[0][0], 0);
  EXPECT_EQ(shown[1][0], backdrop[0]);
  EXPECT_EQ(shown[1][PageSize - 1], backdrop[PageSize - 1]);
  // After every frame the draw page is the bare backdrop again.
  EXPECT_EQ(PageBytes(DrawPage.base), backdrop);
}

TEST(FrameLoop, AFreshRunRepeatsTheSameFrames) {
  const std::vector<uint8_t> first = FrameOfFreshRun(40);
  EXPECT_EQ(FrameOfFreshRun(40), first);
}

TEST(RuntimeError, FormatsCodeAndLocation) {
  char message[RuntimeErrorMessageSize];
  const uint8_t length = FormatRuntimeError(message, 203, 0x1A2B, 0xC0DE);
  EXPECT_EQ(std::string(message, length), "Runtime error 203 at 1A2B:C0DE.\r\n");
  EXPECT_EQ(std::string(message, FormatRuntimeError(message, 5, 0, 0)), "Runtime error 005 at 0000:0000.\r\n");
}
