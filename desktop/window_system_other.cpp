// Window systems where SDL's calls do everything: nothing to add.
#include "desktop/window_system.h"

void WatchWindow(SDL_Window*) {}

uint64_t RootWindowId() { return 0; }

void BeforeDestroyingWindow() {}

void FinishWithWindow() {}

void NoteWindowSystemEvent(const SDL_SysWMmsg&) {}

bool WindowDestroyedElsewhere() { return false; }

bool WindowManagerMakesFullScreen(SDL_Window*) { return true; }
