// What the desktop host needs of the window system beyond SDL's own calls.
// The SDL screen calls these; where SDL does not run on X11 they do nothing.
#pragma once
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

// Called once the window exists. From then on an X error about the window,
// which another client may destroy at any time, no longer ends the process;
// its destruction is reported also for another client's window.
void WatchWindow(SDL_Window* window);

// The root window of the display, for `-root`; 0 where there is none.
uint64_t RootWindowId();

// Called before SDL destroys the window. SDL hides a window before it
// destroys it and waits for the X server to report it unmapped, which it
// never does for a window another client destroyed: that report is made up.
void BeforeDestroyingWindow();

// Called after SDL destroyed the window and before it closes the display.
// SDL puts Xlib's own error handler back on closing, which would end the
// process on an error still on its way about a window already gone.
void FinishWithWindow();

// Called with every SDL_SYSWMEVENT, to see the window's destruction.
void NoteWindowSystemEvent(const SDL_SysWMmsg& message);

// Whether another client destroyed the window: the run then ends as after a
// close.
bool WindowDestroyedElsewhere();

// Whether SDL's full screen fills the display. On X11 it is a request to the
// window manager; without one that supports it (a bare X server, as a kiosk
// runs) the window keeps its size while SDL lays out for the whole display.
bool WindowManagerMakesFullScreen(SDL_Window* window);
