// For the text module's own files, the tests and the benchmarks: the stored
// lines, the line now shown and the layout of the row of letters. Other
// modules use text/text.h.
#pragma once
#include <cstdint>

#include "text/line_limits.h"

constexpr int16_t LetterPositions = 81;

constexpr int16_t TextOriginX = 24;      // left edge of the first letter's cell
constexpr int16_t TextLightY = 145;      // centre row of the letters' light spots
constexpr int16_t TextFinished = 32767;  // TextClock once the line has ended

// The stored lines, each a length byte and its characters, zero after them:
// the advert's lines, put here at start-up and only read afterwards.
extern uint8_t TextLines[MostTextLines][TextLineSlot];
// How many of them the advert has, 1 to MostTextLines; shown in turn without end.
extern int16_t TextLineCount;

// The line now shown, length-prefixed, and its timing state.
extern uint8_t CurrentLine[TextLineSlot];
extern int16_t LetterBright[LetterPositions];  // flash brightness per position, 127 down to 0
extern int16_t LineDuration;                   // 8 × length + 150
