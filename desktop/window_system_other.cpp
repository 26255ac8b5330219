// Window systems where SDL's calls do everything: nothing to add.
#include "desktop/window_system.h"

void WatchWindow(SDL_Window*) {}

void BeforeDestroyingWindow() {}

void FinishWithWindow() {}

void NoteWindowSystemEvent(const SDL_SysWMmsg&) {}

bool WindowDestroyedElsewhere() { return false; }

bool WindowManagerMakesFullScreen(SDL_Window*) { return true; }
