// The letter reveal and the line sequencing: one stored line at a time is
// revealed letter by letter with a flash each, then fades out as a row of
// light, and the next line follows. The frame driver calls LoadLine once at
// start-up, then DrawText and AdvanceLine in every frame, in that order.
#pragma once
#include <cstdint>

constexpr int16_t TextLineCount = 9;
constexpr int16_t TextLineSlot = 256;  // the length byte and up to 255 characters
// Letter flashes decay over the first 29 positions only, so no line may be
// longer.
constexpr int16_t LongestTextLine = 29;
constexpr int16_t LetterPositions = 81;

constexpr int16_t TextOriginX = 24;      // left edge of the first letter's cell
constexpr int16_t TextLightY = 145;      // centre row of the letters' light spots
constexpr int16_t TextFinished = 32767;  // TextClock once the line has ended

// The stored lines, each a length byte and its characters, zero after them.
extern const uint8_t (&TextLines)[TextLineCount][TextLineSlot];

// The line now shown, length-prefixed, and its timing state.
extern uint8_t CurrentLine[TextLineSlot];
extern int16_t LetterBright[LetterPositions];  // flash brightness per position, 127 down to 0
extern int16_t TextClock;      // frames of reveal in this line, or TextFinished
extern int16_t LineFrames;     // frames counted towards LineDuration
extern int16_t LineDuration;   // 8 × length + 150
extern int16_t NextLineIndex;  // the stored line LoadLine copies next
extern int16_t FadeLevel;      // 127 when a line ends, down to 0

// Does a line of this text fit the reveal?
constexpr bool TextLineFits(const char* text) {
  int16_t length = 0;
  while (text[length] != 0) {
    if (++length > LongestTextLine) return false;
  }
  return true;
}

// Reveals, flashes and draws the current line into DrawPage.
void DrawText();
// Ends the line when its time is up, fades it, and loads the next one.
void AdvanceLine();
// One step of the end-of-line fade: a spot on every position at FadeLevel / 2.
void FadeText();
// Copies the next stored line into CurrentLine and sets its duration.
void LoadLine();

// Puts the text state back to zero, as at process start.
void ZeroTextState();
