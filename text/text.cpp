#include "text/text.h"

#include "glyphs/glyphs.h"
#include "light/light.h"
#include "text/text_state.h"

uint8_t TextLines[MostTextLines][TextLineSlot];
int16_t TextLineCount;
uint8_t CurrentLine[TextLineSlot];
int16_t LetterBright[LetterPositions];
int16_t TextClock;
int16_t LineFrames;
int16_t LineDuration;
int16_t NextLineIndex;
int16_t FadeLevel;

constexpr int16_t FullBright = 127;
constexpr int16_t LetterCellWidth = 8;
constexpr int16_t FramesPerLetter = 8;
constexpr int16_t LineHoldFrames = 150;  // a line lasts 8 frames a letter and this many more
constexpr int16_t GlyphTop = TextLightY - 8;  // the spots light the ninth of the 16 glyph rows

void ZeroTextState() {
  for (auto& slot : TextLines) {
    for (uint8_t& byte : slot) byte = 0;
  }
  TextLineCount = 0;
  for (uint8_t& byte : CurrentLine) byte = 0;
  for (int16_t& bright : LetterBright) bright = 0;
  TextClock = 0;
  LineFrames = 0;
  LineDuration = 0;
  NextLineIndex = 0;
  FadeLevel = 0;
}

static int16_t LetterX(int16_t position) { return static_cast<int16_t>(TextOriginX + LetterCellWidth * position); }

static int16_t SpotX(int16_t position) { return static_cast<int16_t>(LetterX(position) + LetterCellWidth / 2); }

void DrawText() {
  if (TextClock == TextFinished) return;
  const int16_t length = CurrentLine[0];
  if (TextClock == 0) {
    for (int16_t& bright : LetterBright) bright = 0;
  }
  for (int16_t i = 0; i < LongestTextLine; ++i) {
    if (LetterBright[i] > 0) --LetterBright[i];
  }
  // A position sees its cleared 0 only in the first of its 8 frames, so it
  // flashes once per line.
  const int16_t reveal = static_cast<int16_t>(TextClock / FramesPerLetter);
  if (reveal < length && LetterBright[reveal] == 0) LetterBright[reveal] = FullBright;

  // Glyphs first, so that the light lies on top of the letters.
  FontY = GlyphTop;
  for (int16_t i = 0; i < length && i < reveal; ++i) {
    FontX = LetterX(i);
    DrawGlyph(CurrentLine[1 + i]);
  }
  for (int16_t i = 0; i < length; ++i) {
    if (LetterBright[i] > 0) AddLight(SpotX(i), TextLightY, static_cast<int16_t>(LetterBright[i] >> 1));
  }
  ++TextClock;
}

// One step of the end-of-line fade: a spot on every position at FadeLevel / 2.
static void FadeText() {
  const int16_t length = CurrentLine[0];
  for (int16_t i = 0; i < length; ++i) {
    AddLight(SpotX(i), TextLightY, static_cast<int16_t>(FadeLevel >> 1));
  }
}

void AdvanceLine() {
  if (LineFrames == LineDuration) {
    TextClock = TextFinished;
    FadeLevel = FullBright;
  }
  if (FadeLevel > 0) {
    FadeText();
    --FadeLevel;
  }
  if (TextClock == TextFinished && FadeLevel == 0) {
    LoadLine();
    TextClock = 0;
    LineFrames = 0;
  }
  // Counted also in the frame that loads a line, so every line after the
  // first ends one frame earlier in its own count.
  ++LineFrames;
}

void StoreTextLines(uint8_t count, const uint8_t* packed) {
  TextLineCount = count;
  for (int16_t line = 0; line < count; ++line) {
    const uint8_t length = packed[0];
    for (int16_t i = 0; i <= length; ++i) TextLines[line][i] = packed[i];
    for (int16_t i = static_cast<int16_t>(length + 1); i < TextLineSlot; ++i) TextLines[line][i] = 0;
    packed += 1 + length;
  }
}

void LoadLine() {
  const uint8_t* stored = TextLines[NextLineIndex];
  for (int16_t i = 0; i < TextLineSlot; ++i) CurrentLine[i] = stored[i];
  ++NextLineIndex;
  LineDuration = static_cast<int16_t>(FramesPerLetter * CurrentLine[0] + LineHoldFrames);
  if (NextLineIndex == TextLineCount) NextLineIndex = 0;
}
