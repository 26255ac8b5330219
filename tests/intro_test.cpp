// The frame driver: start-up order, the frame loop, shutdown and the one
// error stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "main/intro.h"
#include "main/runtime_error.h"
#include "screen/headless.h"
#include "screen/hosted_runtime.h"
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

TEST(FrameLoop, StartUpAndFrameCallTheBoundaryInOrder) {
  ResetHeadlessScreen();
  RecordCalls(true);
  PressEscapeInFrame(1);
  RunIntro();
  const std::vector<CallRecord>& calls = RecordedCalls();
  const uint8_t* screen = ScreenPixels();
  const uint8_t* draw = DrawPage.base;
  const uint8_t* background = BackgroundPage.base;
  ASSERT_NE(draw, background);

  std::vector<CallRecord> expected = {
      {BoundaryCall::ClearPage, TextMode, nullptr, draw},
      {BoundaryCall::ClearPage, TextMode, nullptr, background},
      {BoundaryCall::SetVideoMode, TextMode, nullptr, nullptr, GraphicsMode},
  };
  for (int i = 0; i < 96; ++i) {
    expected.push_back({BoundaryCall::SetPalette, GraphicsMode, nullptr, nullptr, static_cast<uint8_t>(i)});
  }
  for (uint8_t key : {0, 1}) {
    expected.push_back({BoundaryCall::CopyPage, GraphicsMode, draw, screen});
    expected.push_back({BoundaryCall::PresentScreen, GraphicsMode});
    expected.push_back({BoundaryCall::CopyPage, GraphicsMode, background, draw});
    expected.push_back({BoundaryCall::ReadScanCode, GraphicsMode, nullptr, nullptr, key});
  }
  expected.push_back({BoundaryCall::SetVideoMode, GraphicsMode, nullptr, nullptr, TextMode});

  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].call, expected[i].call) << "call " << i;
    EXPECT_EQ(calls[i].mode, expected[i].mode) << "call " << i;
    EXPECT_EQ(calls[i].source, expected[i].source) << "call " << i;
    EXPECT_EQ(calls[i].destination, expected[i].destination) << "call " << i;
    EXPECT_EQ(calls[i].value, expected[i].value) << "call " << i;
  }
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

// Runs the start-up in a child whose standard output goes to a file, with the
// n-th page request failing.
static void StartWithFailingRequest(int n, const std::string& outputPath) {
  std::fflush(stdout);  // what the test program printed before is not ours
  const int file = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, STDOUT_FILENO);
  ResetHeadlessScreen();
  FailPageRequest(n);
  StartIntro();
  std::_Exit(0);  // not reached: the start-up stops the process
}

static std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RuntimeError, EitherFailedPageRequestStopsWith203) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = ::testing::TempDir() + "runtime_error_output";
  struct Case {
    int failingRequest;
    const char* message;
  };
  for (const Case& c : {Case{1, "Runtime error 203 at 0000:0004.\r\n"}, Case{2, "Runtime error 203 at 0000:0005.\r\n"}}) {
    EXPECT_EXIT(StartWithFailingRequest(c.failingRequest, path), ::testing::ExitedWithCode(203), "");
    EXPECT_EQ(ReadFile(path), c.message) << "request " << c.failingRequest;
  }
}
