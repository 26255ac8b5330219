// The frame driver: start-up, one frame, shutdown.
//
// Every host drives the intro through these: the blocking hosts call RunIntro,
// the web page calls StartIntro once and RunFrame once per animation frame.
#pragma once
#include "pages/pages.h"

// Puts every module's state back to zero, as at process start. The start-up
// calls it first; hosts that run the intro again in one process rely on it.
void ZeroIntroState();

// Reads the advert block, then brings the intro up in its fixed order and
// leaves the display in mode 13h with the palette loaded. A block that fails
// its checks, or a page that cannot be had, stops the process before the
// display mode is touched.
void StartIntro();

// Composes one frame, shows it, resets the draw page and reads the keyboard.
// Returns false once that read yields exactly Escape pressed.
bool RunFrame();

// Puts the display back into text mode; returns the exit status, 0.
int ShutDownIntro();

// The whole program: start-up, frames until Escape, shutdown. Returns 0.
int RunIntro();
