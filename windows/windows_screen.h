// What the Windows screen shares with the two ways of showing it: the window
// (gdi_display.cpp) and, for the tests' variant, files (frame_dump.cpp). The
// build links one of the two, as the DOS build does.
#pragma once
#include <cstdint>

#include "screen/page.h"

extern uint8_t screen[PageSize];     // the screen page, palette indices
extern uint32_t trueColours[256];    // the palette, widened, as 0xFFRRGGBB

// Called by SetVideoMode on the switch into the graphics mode, once per run.
void OpenDisplay();

// Called by SetVideoMode on the switch back to text: nothing stays on show.
void CloseDisplay();
