// kettlebarn-headless: nothing watches the frames.
#include "headless/memory_screen.h"

void ResetFrameWatch() {}
void WatchFrame() {}
