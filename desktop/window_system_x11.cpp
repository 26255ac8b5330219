// X11 beyond SDL: errors about a window that another client destroyed, and
// whether a window manager is there to make the window full screen.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

#include "desktop/window_system.h"

using ErrorHandler = int (*)(Display*, XErrorEvent*);

static bool handlerInstalled = false;
static ErrorHandler previousHandler = nullptr;  // SDL's, which ends the process
static Display* watchedDisplay = nullptr;      // SDL's connection, while the window lives
static Window watched = None;                   // the program's window
static bool destroyed = false;                  // watched was destroyed by another client
// Reading properties of another client's window, which may be gone: errors
// are expected then, and only noted.
static bool probing = false;

// No request of ours names our window in error unless the window is gone; it
// ends the run as a close does. Until the run ends, SDL goes on handling the
// gone window's events and asks about windows that are no more: errors about
// missing windows are no reason to stop either. Every other error goes where
// it went before.
static int OnXError(Display* display, XErrorEvent* error) {
  if (watched != None && error->resourceid == watched) destroyed = true;
  if (probing || destroyed || error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

static bool X11Window(SDL_Window* window, Display*& display, Window& x11Window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  x11Window = info.info.x11.window;
  return true;
}

void WatchWindow(SDL_Window* window) {
  Display* display = nullptr;
  Window x11Window = None;
  if (!X11Window(window, display, x11Window)) return;
  // Once for the process: SDL's own handler stays behind ours, also across a
  // new display session.
  if (!handlerInstalled) previousHandler = XSetErrorHandler(OnXError);
  handlerInstalled = true;
  watchedDisplay = display;
  watched = x11Window;
  destroyed = false;
  // Another client's window tells this one of its destruction only when
  // asked to; what SDL already asked of it stays.
  XWindowAttributes attributes;
  probing = true;
  if (XGetWindowAttributes(display, x11Window, &attributes) != 0) {
    XSelectInput(display, x11Window, attributes.your_event_mask | StructureNotifyMask);
  }
  XSync(display, False);
  probing = false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

uint64_t RootWindowId() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  const uint64_t root = DefaultRootWindow(display);
  XCloseDisplay(display);
  return root;
}

void BeforeDestroyingWindow() {
  if (!destroyed || watchedDisplay == nullptr) return;
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.display = watchedDisplay;
  unmapped.xunmap.event = unmapped.xunmap.window = watched;
  XPutBackEvent(watchedDisplay, &unmapped);
}

void FinishWithWindow() {
  if (watchedDisplay != nullptr) XSync(watchedDisplay, False);
  watchedDisplay = nullptr;
}

void NoteWindowSystemEvent(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == watched) destroyed = true;
}

bool WindowDestroyedElsewhere() { return destroyed; }

// The 32-bit items of a window's property; empty where it has none or the
// window is gone.
static std::vector<unsigned long> ReadProperty(Display* display, Window owner, const char* name, Atom type) {
  std::vector<unsigned long> items;
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return items;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  probing = true;
  const int status = XGetWindowProperty(display, owner, property, 0, 4096, False, type, &actualType, &format, &count,
                                        &remaining, &data);
  probing = false;
  if (status == Success && actualType == type && format == 32 && data != nullptr) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);  // Xlib widens format 32 to long
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// A window manager that follows the common hints names a window of its own on
// the root window, names it again on that window (so a name left behind by
// one that ended does not count), and lists the full screen state.
bool WindowManagerMakesFullScreen(SDL_Window* window) {
  Display* display = nullptr;
  Window x11Window = None;
  if (!handlerInstalled || !X11Window(window, display, x11Window)) return true;
  const Window root = DefaultRootWindow(display);
  const std::vector<unsigned long> manager = ReadProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (manager.empty()) return false;
  const std::vector<unsigned long> itself = ReadProperty(display, manager[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (itself.empty() || itself[0] != manager[0]) return false;
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  const std::vector<unsigned long> supported = ReadProperty(display, root, "_NET_SUPPORTED", XA_ATOM);
  return fullScreen != None && std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
}
