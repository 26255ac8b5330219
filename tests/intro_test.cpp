// The frame driver: start-up order, the frame loop, shutdown and the one
// error stop.
#include <gtest/gtest.h>

#include "main/intro.h"
#include "main/runtime_error.h"
#include "mesh/mesh_state.h"
#include "headless/headless.h"
#include "screen/screen.h"
#include "tests/intro_runner.h"
#include "text/cycle.h"
#include "text/text.h"
#include "text/text_state.h"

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

TEST(FrameLoop, AFreshRunStartsFromZeroWhateverTheRunBeforeLeft) {
  // The first run stops in the fade of its first line, with the mesh turned
  // and the text counters away from 0.
  const uint32_t firstEndFrame = 8 * static_cast<uint32_t>(BuiltAdvertLines()[0].size()) + 150;
  StartFreshIntro();
  RunUntilFrame(firstEndFrame + 60);
  ASSERT_GT(FadeLevel, 0);
  ASSERT_NE(SpinAngle, 0);

  // The fresh run's first frame projects the worked example of frame 0...
  StartFreshIntro();
  RunUntilFrame(0);
  EXPECT_EQ(SpinAngle, 1);
  EXPECT_EQ(WobblePhaseX, 3);
  EXPECT_EQ(WobblePhaseY, 1);
  EXPECT_EQ(MeshCentreX, 204);
  EXPECT_EQ(MeshCentreY, 111);
  const struct {
    int k, x, y;
  } points[] = {{0, 225, 109}, {7, 246, 152}, {56, 188, 111}, {63, 169, 141}};
  for (auto p : points) {
    EXPECT_EQ(ProjectedX[p.k], p.x) << "point " << p.k;
    EXPECT_EQ(ProjectedY[p.k], p.y) << "point " << p.k;
  }
  // ...and shows, left of the mesh, only the first letter's flash at level 63
  // on the cleared page: no backdrop, no glyph, no fading row.
  const int spotRow[32] = {0, 1, 3, 5, 6, 8, 9, 10, 11, 12, 13, 27, 45, 60, 62, 62,
                           62, 62, 62, 60, 45, 27, 13, 12, 11, 10, 9, 8, 6, 5, 3, 1};
  const uint8_t* row = ScreenPixels() + TextLightY * PageWidth;
  for (int x = 0; x < 128; ++x) {
    EXPECT_EQ(row[x], x >= 12 && x < 44 ? spotRow[x - 12] : 0) << "column " << x;
  }

  // The first line ends in frame 8 × length + 150, its count starting at 0.
  RunUntilFrame(firstEndFrame - 1);
  EXPECT_EQ(FadeLevel, 0);
  RunUntilFrame(firstEndFrame);
  EXPECT_EQ(FadeLevel, 126);
}

TEST(RuntimeError, FormatsCodeAndLocation) {
  char message[RuntimeErrorMessageSize];
  const uint8_t length = FormatRuntimeError(message, 203, 0x1A2B, 0xC0DE);
  EXPECT_EQ(std::string(message, length), "Runtime error 203 at 1A2B:C0DE.\r\n");
  EXPECT_EQ(std::string(message, FormatRuntimeError(message, 5, 0, 0)), "Runtime error 005 at 0000:0000.\r\n");
}
