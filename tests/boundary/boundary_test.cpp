// The order in which the intro calls its host: start-up, frames, shutdown.
#include <gtest/gtest.h>

#include "main/intro.h"
#include "screen/screen.h"
#include "tests/boundary/recording_screen.h"

TEST(FrameLoop, StartUpAndFrameCallTheBoundaryInOrder) {
  ResetRecordingScreen(1);
  EXPECT_EQ(RunIntro(), 0);
  const std::vector<CallRecord>& calls = RecordedCalls();
  const uint8_t* screen = RecordingScreenPixels();
  const uint8_t* draw = DrawPage.base;
  const uint8_t* background = BackgroundPage.base;
  ASSERT_NE(draw, background);

  // The display stays in text mode until both pages are cleared; the palette
  // follows the switch at once, entries 0 to 95 in ascending order.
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
