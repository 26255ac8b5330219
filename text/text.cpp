#include "text/text.h"

#include "glyphs/glyphs.h"
#include "light/light.h"
#include "text/text_state.h"

static_assert(TextLineCount >= 1 && TextLineCount <= MostTextLines, "an advert has 1 to 64 lines");

static constexpr bool AllTextLinesFit() {
  for (const char* text : TextLineSource) {
    if (!TextLineFits(text)) return false;
  }
  return true;
}
static_assert(AllTextLinesFit(), "a text line is longer than 29 characters");

struct TextLineSlots {
  uint8_t bytes[TextLineCount][TextLineSlot];
};

static constexpr TextLineSlots StoreTextLines() {
  TextLineSlots slots{};
  for (int16_t line = 0; line < TextLineCount; ++line) {
    const char* text = TextLineSource[line];
    int16_t length = 0;
    while (text[length] != 0) {
      slots.bytes[line][1 + length] = static_cast<uint8_t>(text[length]);
      ++length;
    }
    slots.bytes[line][0] = static_cast<uint8_t>(length);
  }
  return slots;
}

static constexpr TextLineSlots StoredTextLines = StoreTextLines();
const uint8_t (&TextLines)[TextLineCount][TextLineSlot] = StoredTextLines.bytes;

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

void LoadLine() {
  const uint8_t* stored = TextLines[NextLineIndex];
  for (int16_t i = 0; i < TextLineSlot; ++i) CurrentLine[i] = stored[i];
  ++NextLineIndex;
  LineDuration = static_cast<int16_t>(FramesPerLetter * CurrentLine[0] + LineHoldFrames);
  if (NextLineIndex == TextLineCount) NextLineIndex = 0;
}
