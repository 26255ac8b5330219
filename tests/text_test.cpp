// The stored lines, the letter reveal and the sequencing of the lines, checked
// against the timeline's rules for whatever the lines say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "glyphs/glyph_font.h"
#include "main/intro.h"
#include "headless/headless.h"
#include "screen/screen.h"
#include "tests/intro_runner.h"
#include "tests/page_view.h"
#include "text/cycle.h"
#include "text/text.h"
#include "text/text_state.h"

static const std::string& Source(int line) { return BuiltAdvertLines()[line]; }
static int SourceLength(int line) { return static_cast<int>(Source(line).size()); }
static int SourceLineCount() { return static_cast<int>(BuiltAdvertLines().size()); }

static std::string CurrentText() { return std::string(reinterpret_cast<const char*>(&CurrentLine[1]), CurrentLine[0]); }

// One line of the run as the timeline has it: the frame (from the start of
// the run) of its frame 0, and its end frame, which comes 8 × length + 149
// frames later, one frame more for the first line of the run. The next line
// begins 127 frames after the end frame.
struct LineSpan {
  int line;
  int start;
  int end;
};

static std::vector<LineSpan> TimelineOfRun(int lines) {
  std::vector<LineSpan> spans;
  int start = 0;
  for (int n = 0; n < lines; ++n) {
    const int line = n % SourceLineCount();
    const int end = start + 8 * SourceLength(line) + (n == 0 ? 150 : 149);
    spans.push_back({line, start, end});
    start = end + 127;
  }
  return spans;
}

// The light a spot at `level` adds at (dx, dy) from its centre, from the
// spot's shape in closed form; 0 outside its square.
static int SpotLight(int dx, int dy, int level) {
  if (dx < -16 || dx > 15 || dy < -16 || dy > 15) return 0;
  const int d = dx * dx + dy * dy;
  const int sample = std::min(63, std::max(0, 63 - 2 * d) + std::max(0, 16 - (d >> 4)));
  return (level * sample) >> 6;
}

// What the text puts over `page` in frame t of a line of `text` whose end
// frame is `endFrame` (frames after it continue the count): up to the end
// frame the glyph of every position q with 8q + 8 ≤ t, in colour 32, and
// the flash of every position that began k = t − 8q ≤ 126 frames ago, at
// level (127 − k) / 2; from the end frame on a spot on every position at
// level (127 − k) / 2, k frames after the end. Light adds and stops at 63,
// in whatever order the spots come.
static void DrawExpectedText(std::vector<uint8_t>& page, const std::string& text, int t, int endFrame) {
  const int length = static_cast<int>(text.size());
  struct Spot {
    int x, level;
  };
  std::vector<Spot> spots;
  if (t <= endFrame) {
    for (int q = 0; q < length && 8 * q + 8 <= t; ++q) {
      const uint8_t code = static_cast<uint8_t>(text[q]);
      for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 8; ++column) {
          if (FontData[code * 16 + row] & (0x80 >> column)) page[(137 + row) * PageWidth + 24 + 8 * q + column] = 32;
        }
      }
    }
    for (int q = 0; q < length; ++q) {
      const int k = t - 8 * q;
      if (k >= 0 && k <= 126) spots.push_back({28 + 8 * q, (127 - k) / 2});
    }
  }
  if (t >= endFrame) {
    for (int q = 0; q < length; ++q) spots.push_back({28 + 8 * q, (127 - (t - endFrame)) / 2});
  }
  // The spots' rows, 145 − 16 to 145 + 15.
  std::vector<int> light(32 * PageWidth, 0);
  for (const Spot& spot : spots) {
    for (int dy = -16; dy < 16; ++dy) {
      for (int dx = -16; dx < 16; ++dx) light[(dy + 16) * PageWidth + spot.x + dx] += SpotLight(dx, dy, spot.level);
    }
  }
  for (int i = 0; i < 32 * PageWidth; ++i) {
    uint8_t& pixel = page[(145 - 16) * PageWidth + i];
    if (light[i] > 0) pixel = static_cast<uint8_t>(std::min(63, pixel + light[i]));
  }
}

// The text rows of a page: 8 rows above the spots to 15 below.
static std::string TextRowsOf(const uint8_t* page, int column) {
  return PageRegionText(page, std::clamp(column - 8, 0, PageWidth - 24), TextLightY - 16, 24, 32);
}

static ::testing::AssertionResult SameTextFrame(const std::vector<uint8_t>& drawn, const std::vector<uint8_t>& expected,
                                                int firstColumn, int lastColumn) {
  for (int i = 0; i < PageSize; ++i) {
    const int x = i % PageWidth;
    if (x < firstColumn || x > lastColumn || drawn[i] == expected[i]) continue;
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << i / PageWidth << ") drawn:\n"
                                         << TextRowsOf(drawn.data(), x) << "expected:\n"
                                         << TextRowsOf(expected.data(), x);
  }
  return ::testing::AssertionSuccess();
}

// Runs the text operations of every frame of the current line, from its
// frame 0 to the frame that loads the next line, each on the cleared draw
// page, and compares each frame with the timeline.
static void ExpectEveryFrameOfTheLine(const std::string& text, int endFrame, const std::string& what) {
  ASSERT_EQ(CurrentText(), text) << what;
  ASSERT_EQ(TextClock, 0) << what;
  for (int t = 0; t <= endFrame + 126; ++t) {
    ClearPage(DrawPage);
    DrawText();
    AdvanceLine();
    std::vector<uint8_t> expected(PageSize, 0);
    DrawExpectedText(expected, text, t, endFrame);
    ASSERT_TRUE(SameTextFrame(PageBytes(DrawPage.base), expected, 0, PageWidth - 1))
        << what << ", frame " << t << " of it, end frame " << endFrame;
  }
  EXPECT_EQ(TextClock, 0) << what << ": the next line is loaded in frame " << endFrame + 126;
}

TEST(TextLines, EachSlotHoldsItsLineLengthFirstAndZerosAfter) {
  StartFreshIntro();
  ASSERT_EQ(TextLineCount, SourceLineCount());
  for (int line = 0; line < SourceLineCount(); ++line) {
    const int length = SourceLength(line);
    EXPECT_EQ(TextLines[line][0], length) << "line " << line;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&TextLines[line][1]), length), Source(line));
    for (int i = 1 + length; i < TextLineSlot; ++i) ASSERT_EQ(TextLines[line][i], 0) << "line " << line;
  }
}

TEST(TextTimeline, TheFrameLoopRunsTheLinesInTurn) {
  StartFreshIntro();
  EXPECT_EQ(NextLineIndex, 1 % SourceLineCount());

  // Two whole cycles: the first one a frame longer than the second.
  const std::vector<LineSpan> timeline = TimelineOfRun(2 * SourceLineCount() + 1);
  std::vector<int> starts, ends, lines;
  for (int frame = 0; frame <= timeline.back().start; ++frame) {
    if (TextClock == 0) {
      starts.push_back(frame);
      lines.push_back((NextLineIndex + SourceLineCount() - 1) % SourceLineCount());
      EXPECT_EQ(CurrentText(), Source(lines.back())) << "frame " << frame;
      EXPECT_EQ(LineDuration, 8 * CurrentLine[0] + 150) << "frame " << frame;
    }
    const bool fading = FadeLevel > 0;
    RunFrame();
    if (!fading && FadeLevel > 0) ends.push_back(frame);
    ASSERT_TRUE(NextLineIndex >= 0 && NextLineIndex < SourceLineCount()) << "frame " << frame;
    if (FadeLevel > 0) {
      ASSERT_EQ(TextClock, TextFinished) << "frame " << frame;
    }
  }
  ASSERT_EQ(starts.size(), timeline.size());
  for (size_t n = 0; n < timeline.size(); ++n) {
    EXPECT_EQ(lines[n], timeline[n].line) << "line " << n << " of the run";
    EXPECT_EQ(starts[n], timeline[n].start) << "line " << n << " of the run";
    if (n < ends.size()) {
      EXPECT_EQ(ends[n], timeline[n].end) << "line " << n << " of the run";
    }
  }
  EXPECT_EQ(ends.size(), timeline.size() - 1);

  // A line of length L lasts 8L + 276 frames, the run's first line one more;
  // the programs that play or export a cycle take its length from cycle.h.
  uint32_t cycle = 0;
  for (int line = 0; line < SourceLineCount(); ++line) cycle += 8 * SourceLength(line) + 276;
  EXPECT_EQ(FramesInCycle(), cycle);
  EXPECT_EQ(FramesInFirstCycle(), cycle + 1);
  EXPECT_EQ(starts[SourceLineCount()], static_cast<int>(FramesInFirstCycle()));
  EXPECT_EQ(starts[2 * SourceLineCount()] - starts[SourceLineCount()], static_cast<int>(FramesInCycle()));
}

TEST(TextTimeline, TheFrameLoopShowsTheTextOverTheFramesBase) {
  // Left of column 92, where no glow of the mesh reaches, a frame is its
  // base (the cleared page in frame 0, the backdrop later) with the text
  // drawn over it: glyphs replace what lies beneath, light adds to it.
  const std::string text = Source(0);
  const int endFrame = 8 * SourceLength(0) + 150;
  StartFreshIntro();
  const std::vector<uint8_t> backdrop = PageBytes(BackgroundPage.base);
  for (int frame : {0, 20, endFrame, endFrame + 40}) {
    RunUntilFrame(frame);
    std::vector<uint8_t> expected = frame == 0 ? std::vector<uint8_t>(PageSize, 0) : backdrop;
    DrawExpectedText(expected, text, frame, endFrame);
    EXPECT_TRUE(SameTextFrame(PageBytes(ScreenPixels()), expected, 0, 91)) << "frame " << frame;
  }
}

TEST(TextReveal, EveryFrameShowsTheRevealedGlyphsAndTheFlashesOfTheTimeline) {
  // The first cycle and its first line once more, each line from its frame 0
  // to the frame that loads the next.
  StartFreshIntro();
  for (const LineSpan& span : TimelineOfRun(SourceLineCount() + 1)) {
    ExpectEveryFrameOfTheLine(Source(span.line), span.end - span.start,
                              "line " + std::to_string(span.line) + " from frame " + std::to_string(span.start));
    if (HasFatalFailure()) return;
  }
}

TEST(TextReveal, LinesFromEmptyToTheLongestFollowTheTimeline) {
  // The stored lines may change, so the limits are tried on lines of our own,
  // put in place of the first line as LoadLine would: an empty line shows
  // nothing for 277 frames; in the longest one the last position still
  // flashes and fades, and a space flashes like a letter with a blank cell.
  for (const std::string& text : {std::string(), std::string("abcdefghijklmn opqrstuvwxyz01")}) {
    StartFreshIntro();
    CurrentLine[0] = static_cast<uint8_t>(text.size());
    std::memcpy(&CurrentLine[1], text.data(), text.size());
    LineDuration = static_cast<int16_t>(8 * text.size() + 150);
    ExpectEveryFrameOfTheLine(text, LineDuration, "a line of " + std::to_string(text.size()));
    if (HasFatalFailure()) return;
    EXPECT_EQ(CurrentText(), Source(1 % SourceLineCount())) << "the stored lines follow";
  }
}

TEST(TextReveal, EachPositionFlashesOnceAndTheFinishedLineDrawsNothing) {
  StartFreshIntro();
  const int length = SourceLength(0);
  for (int t = 0; t < 8 * length; ++t) {
    ClearPage(DrawPage);
    DrawText();
    AdvanceLine();
    const int q = t / 8;
    EXPECT_EQ(LetterBright[q], 127 - t % 8) << "frame " << t;
    EXPECT_EQ(LetterBright[q + 1], 0) << "frame " << t;
  }
  for (int t = 8 * length; t <= 8 * length + 150; ++t) {
    DrawText();
    AdvanceLine();
  }
  ASSERT_EQ(TextClock, TextFinished);
  // During the fade DrawText alone changes neither the page nor the state.
  ClearPage(DrawPage);
  const std::vector<int16_t> bright(LetterBright, LetterBright + LetterPositions);
  DrawText();
  EXPECT_EQ(TextClock, TextFinished);
  EXPECT_EQ(std::vector<int16_t>(LetterBright, LetterBright + LetterPositions), bright);
  EXPECT_TRUE(std::all_of(DrawPage.base, DrawPage.base + PageSize, [](uint8_t p) { return p == 0; }));
}
