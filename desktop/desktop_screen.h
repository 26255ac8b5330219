// Host controls of the desktop screen, for its entry point.
#pragma once
#include <cstdint>

// Shows the intro in an existing window of another program (the window a
// screensaver daemon gives its hacks) instead of a window of its own: drawn
// at that window's size, never full screen, and ending when the window goes.
// Called before the run starts; 0 keeps a window of its own.
void ShowInExistingWindow(uint64_t window);
