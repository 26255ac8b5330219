// What the GDI display offers the entry point besides the screen boundary:
// the window Windows asks a screensaver for. Without either call the run is
// the intro's own: full screen, with the switch to a window.
#pragma once
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Called before the run: the window covers every monitor, black, with the
// picture on the primary one and the cursor hidden; a key, a click or a move
// of the mouse beyond a few pixels ends the run.
void ShowAsScreenSaver();

// Called before the run: the window is a child that fills `parent`, such as
// the preview in the screensaver settings, and takes no input; the run ends
// when the window or `parent` goes.
void ShowInPreview(HWND parent);
