// Host controls of the web screen, for the page's entry points
// (web_main.cpp): the picture the page draws, and the keyboard events it
// reports.
#pragma once
#include <cstdint>

#include "display/true_colour.h"

// Power-on state: text mode, a black picture, no keyboard event, no frames
// shown. Called before every fresh run.
void ResetWebScreen();

// Takes back both page blocks, so that a fresh run can ask for them again.
void ReleasePageBlocks();

// The page reports a keyboard event as a set-1 scan code; ReadScanCode yields
// it until the next one, except that a press is read at least once even when
// its release is reported before the next read.
void ReportScanCode(uint8_t code);

// What the display shows: 320 × 200 pixels, row by row, each four bytes red,
// green, blue and 255, ready for the canvas. Updated when a frame is shown
// and when the mode changes.
const uint8_t* PicturePixels();

// The screen as the intro left it: 64000 palette indices, and the palette's
// 256 entries of 6-bit red, green and blue.
const uint8_t* ScreenIndices();
const uint8_t* PaletteComponents();

// The rectangle of the picture that changed since the last call: the page
// draws only that.
PixelArea TakeUndrawnArea();

// The line StopWithAdvertFault was given, or nullptr while the block was sound.
const char* AdvertFaultMessage();

// Number of frames shown since the last reset; frame N of a run is shown by
// the (N + 1)-th.
uint32_t FramesShown();
