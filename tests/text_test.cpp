// The stored lines, the letter reveal and the sequencing of the lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glyphs/glyph_font.h"
#include "glyphs/glyphs.h"
#include "light/light.h"
#include "main/intro.h"
#include "headless/headless.h"
#include "screen/screen.h"
#include "tests/intro_runner.h"
#include "tests/page_view.h"
#include "text/text.h"
#include "text/text_state.h"

namespace {

const char* const GivenTexts[TextLineCount] = {"kettlebarn",
                                               "24h",
                                               "v34+",
                                               nullptr,  // the telephone number
                                               "boardos node #017",
                                               "mossgardenharmonicaband whq",
                                               "scene, music, gfx, ansi&ascii",
                                               "pc/amiga",
                                               "sysop: brambleox/tinfrost"};
const int GivenDurations[TextLineCount] = {230, 174, 182, 286, 286, 366, 382, 214, 350};

std::string StoredText(int line) {
  return std::string(reinterpret_cast<const char*>(&TextLines[line][1]), TextLines[line][0]);
}

std::string CurrentText() { return std::string(reinterpret_cast<const char*>(&CurrentLine[1]), CurrentLine[0]); }

// One line of the run as the timeline has it: the frame (from the start of
// the run) of its frame 0, and its end frame, which comes 8 × length + 149
// frames later, one frame more for the first line of the run.
struct LineSpan {
  int line;
  int start;
  int end;
};

std::vector<LineSpan> TimelineOfRun(int lines) {
  std::vector<LineSpan> spans;
  int start = 0;
  for (int n = 0; n < lines; ++n) {
    const int line = n % TextLineCount;
    const int end = start + 8 * TextLines[line][0] + (n == 0 ? 150 : 149);
    spans.push_back({line, start, end});
    start = end + 127;
  }
  return spans;
}

// The light spot of letter position q, centred on column 4 of its cell.
void AddSpot(int q, int level) {
  AddLight(static_cast<int16_t>(28 + 8 * q), TextLightY, static_cast<int16_t>(level));
}

// Composes on the cleared draw page what the text shows in `frame`: the
// glyphs revealed so far, each position's flash fading from level 63, and
// from the end frame on the fading row of spots.
void ComposeExpectedFrame(const LineSpan& span, int frame) {
  ClearPage(DrawPage);
  const std::string text = StoredText(span.line);
  const int length = static_cast<int>(text.size());
  const int t = frame - span.start;
  if (frame <= span.end) {
    FontY = TextLightY - 8;
    for (int q = 0; q < std::min(t / 8, length); ++q) {
      FontX = static_cast<int16_t>(TextOriginX + 8 * q);
      DrawGlyph(static_cast<uint8_t>(text[q]));
    }
    for (int q = 0; q < length; ++q) {
      const int k = t - 8 * q;
      if (k >= 0 && k <= 126) AddSpot(q, (127 - k) / 2);
    }
  }
  if (frame >= span.end) {
    const int k = frame - span.end;
    for (int q = 0; q < length; ++q) AddSpot(q, (127 - k) / 2);
  }
}

// The text operations of one frame, on the cleared draw page.
void DrawTextFrame() {
  ClearPage(DrawPage);
  DrawText();
  AdvanceLine();
}

// The text rows of a page: 8 rows above the spots to 15 below.
std::string TextRowsOf(const uint8_t* page, int column) {
  return PageRegionText(page, std::max(0, column - 8), TextLightY - 16, 24, 32);
}

}  // namespace

TEST(TextLines, AreTheNineStoredLinesInZeroFilledSlots) {
  for (int line = 0; line < TextLineCount; ++line) {
    const std::string text = StoredText(line);
    if (GivenTexts[line] != nullptr) {
      EXPECT_EQ(text, GivenTexts[line]);
    }
    EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << text;
    for (int i = 1 + TextLines[line][0]; i < TextLineSlot; ++i) ASSERT_EQ(TextLines[line][i], 0) << "line " << line;
  }
  // The board's number in international form: a plus, then digits in groups.
  const std::string number = StoredText(3);
  EXPECT_EQ(number.size(), 17u);
  EXPECT_EQ(number[0], '+');
  EXPECT_TRUE(std::all_of(number.begin() + 1, number.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); }));
  EXPECT_NE(number.back(), ' ');

  // The build refuses a line the reveal cannot light in full.
  EXPECT_TRUE(TextLineFits(""));
  EXPECT_TRUE(TextLineFits("scene, music, gfx, ansi&ascii"));
  EXPECT_FALSE(TextLineFits("scene, music, gfx, ansi&ascii!"));
}

TEST(TextTimeline, TheFrameLoopRunsTheLinesInTurn) {
  StartFreshIntro();
  EXPECT_EQ(CurrentText(), StoredText(0));
  EXPECT_EQ(LineDuration, 230);
  EXPECT_EQ(NextLineIndex, 1);

  std::vector<int> starts, ends, lines;
  for (int frame = 0; frame <= 3605 + 3604; ++frame) {
    if (TextClock == 0) {
      starts.push_back(frame);
      lines.push_back((NextLineIndex + TextLineCount - 1) % TextLineCount);
      EXPECT_EQ(CurrentText(), StoredText(lines.back()));
      EXPECT_EQ(LineDuration, GivenDurations[lines.back()]) << "line " << lines.back();
    }
    const bool fading = FadeLevel > 0;
    RunFrame();
    if (!fading && FadeLevel > 0) ends.push_back(frame);
    ASSERT_TRUE(NextLineIndex >= 0 && NextLineIndex < TextLineCount) << "frame " << frame;
    if (FadeLevel > 0) {
      ASSERT_EQ(TextClock, TextFinished) << "frame " << frame;
    }
  }
  ASSERT_EQ(starts.size(), 19u);
  for (size_t n = 0; n < lines.size(); ++n) EXPECT_EQ(lines[n], static_cast<int>(n % TextLineCount)) << n;
  // The first line of the run counts one frame more before it ends; line 0
  // shown again ends a frame earlier in its own count.
  EXPECT_EQ(ends[0], 230);
  EXPECT_EQ(starts[1], 357);
  EXPECT_EQ(starts[2] - starts[1], 300);
  EXPECT_EQ(ends[9] - starts[9], 229);
  EXPECT_EQ(starts[9], 3605);
  EXPECT_EQ(starts[18] - starts[9], 3604);
  EXPECT_EQ(lines[9], 0);  // after line 8
}

TEST(TextTimeline, TheFrameLoopDrawsTheTextBeforeShowingTheFrame) {
  // Frame 0 is composed on the cleared page: the first letter's flash and
  // nothing else of the text.
  const std::vector<uint8_t> shown = FrameOfFreshRun(0);
  StartFreshIntro();
  AddLight(28, TextLightY, 63);
  for (int y = TextLightY - 20; y < TextLightY + 20; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(shown[y * PageWidth + x], DrawPage.base[y * PageWidth + x])
          << "(" << x << ", " << y << ")\n" << TextRowsOf(shown.data(), 28);
    }
  }
}

TEST(TextReveal, EveryFrameShowsTheRevealedGlyphsAndTheFlashesOfTheTimeline) {
  // The first cycle and line 0 once more, frame by frame: glyph q from frame
  // 8q + 8 to the end frame, one flash per position from frame 8q, and the
  // fading row after the end.
  StartFreshIntro();
  for (const LineSpan& span : TimelineOfRun(TextLineCount + 1)) {
    for (int frame = span.start; frame < span.end + 127; ++frame) {
      ComposeExpectedFrame(span, frame);
      const std::vector<uint8_t> expected = PageBytes(DrawPage.base);
      DrawTextFrame();
      const std::vector<uint8_t> drawn = PageBytes(DrawPage.base);
      if (drawn != expected) {
        const int first = static_cast<int>(std::mismatch(drawn.begin(), drawn.end(), expected.begin()).first - drawn.begin());
        FAIL() << "frame " << frame << " (line " << span.line << ", frame " << frame - span.start << " of it, end frame "
               << span.end - span.start << "): pixel (" << first % PageWidth << ", " << first / PageWidth
               << ") drawn:\n" << TextRowsOf(drawn.data(), first % PageWidth) << "expected:\n"
               << TextRowsOf(expected.data(), first % PageWidth);
      }
    }
  }
}

TEST(TextReveal, EachPositionFlashesOnceAndTheFinishedLineDrawsNothing) {
  StartFreshIntro();
  for (int t = 0; t < 8 * 10; ++t) {
    DrawTextFrame();
    const int q = t / 8;
    EXPECT_EQ(LetterBright[q], 127 - t % 8) << "frame " << t;
    EXPECT_EQ(LetterBright[q + 1], 0) << "frame " << t;
  }
  for (int t = 80; t <= 230; ++t) DrawTextFrame();
  ASSERT_EQ(TextClock, TextFinished);
  // During the fade DrawText alone changes neither the page nor the state.
  ClearPage(DrawPage);
  const std::vector<int16_t> bright(LetterBright, LetterBright + LetterPositions);
  DrawText();
  EXPECT_EQ(TextClock, TextFinished);
  EXPECT_EQ(std::vector<int16_t>(LetterBright, LetterBright + LetterPositions), bright);
  EXPECT_TRUE(std::all_of(DrawPage.base, DrawPage.base + PageSize, [](uint8_t p) { return p == 0; }));
}
