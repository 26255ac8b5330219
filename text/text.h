// The letter reveal and the line sequencing: one stored line at a time is
// revealed letter by letter with a flash each, then fades out as a row of
// light, and the next line follows. The frame driver sets the four counters
// below to 0 and calls LoadLine once at start-up, then DrawText and
// AdvanceLine in every frame, in that order.
#pragma once
#include <cstdint>

extern int16_t TextClock;      // frames of reveal in this line, or TextFinished
extern int16_t LineFrames;     // frames counted towards LineDuration
extern int16_t NextLineIndex;  // the stored line LoadLine copies next
extern int16_t FadeLevel;      // 127 when a line ends, down to 0

// Reveals, flashes and draws the current line into DrawPage.
void DrawText();
// Ends the line when its time is up, fades it, and loads the next one.
void AdvanceLine();
// Copies the next stored line into CurrentLine and sets its duration.
void LoadLine();

// Stores the advert's `count` lines (1 to MostTextLines) at start-up, before
// the first LoadLine: `packed` holds them one after another, each its length
// (at most LongestTextLine) and its characters.
void StoreTextLines(uint8_t count, const uint8_t* packed);

// Puts the text state back to zero, as at process start; called by
// ZeroIntroState.
void ZeroTextState();
