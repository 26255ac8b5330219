// Host controls of the headless screen: a screen page and a palette in
// memory, and a keyboard that plays a script. For the tests, the exporter and
// the benchmarks (kettlebarn_headless). kettlebarn-headless links the screen
// alone and has only ResetHeadlessScreen, ScriptScanCode and
// PressEscapeInFrame; the rest watches the frames (memory_screen.h).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "display/vga_palette.h"

// Power-on state: text mode, a blank screen and palette, no key events, no
// frames shown, and the page blocks of earlier runs freed.
void ResetHeadlessScreen();

uint8_t CurrentVideoMode();
const uint8_t* ScreenPixels();     // the 64000 bytes of the screen page
const Palette& CurrentPalette();   // 6-bit components

// Number of whole-page copies into the screen so far; frame N of a run is the
// screen after the (N + 1)-th.
uint32_t FramesShown();

// Called after every copy into the screen with the frame's number and the
// screen as it was shown.
using ShowHandler = std::function<void(uint32_t frame, const uint8_t* screen, const Palette& palette)>;
void SetShowHandler(ShowHandler handler);

// From the read-th call of ReadScanCode on (counting from 0) the keyboard port
// holds code, until a later scripted event. Before any event it holds 0. Up
// to MostScriptedKeys events a run; false for one more.
constexpr int MostScriptedKeys = 64;
bool ScriptScanCode(uint32_t read, uint8_t code);

// Escape is pressed during frame `frame` (from 0): the run shows frames 0 to
// `frame` and then ends.
bool PressEscapeInFrame(uint32_t frame);
