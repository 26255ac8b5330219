// kettlebarn: the intro on the desktop, full screen or in a window.
//
//   kettlebarn [--advert DIR] [-root | -window-id ID]
//
// --advert DIR plays that folder's advert instead of the program's own. As an
// X screensaver it is given a window to draw into: -window-id ID (decimal or
// 0x hexadecimal), or -root, which takes the window that XSCREENSAVER_WINDOW
// names and otherwise the root window; it then ends when that window goes.
// Any other argument is ignored. Escape, closing the window or its
// destruction by another client ends the run with status 0; Alt+Enter and F11
// switch between full screen and a window. Without a display, or given a
// window that cannot be drawn into, it says so on standard error and exits
// with status 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "converter/advert_option.h"
#include "desktop/desktop_screen.h"
#include "desktop/window_system.h"
#include "main/intro.h"

// A window id as X tools write it: decimal, or hexadecimal after 0x.
static bool ParseWindowId(const char* text, uint64_t& id) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  id = std::strtoull(text, &end, 0);
  return *end == '\0' && id != 0;
}

// The window a screensaver daemon gives its hacks, from the arguments and the
// environment; 0 for a window of the program's own. False with a line on
// standard error when the arguments name no usable window.
static bool ChooseWindow(int argc, char** argv, uint64_t& window) {
  window = 0;
  bool root = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-root") == 0 || std::strcmp(argv[i], "--root") == 0) {
      root = true;
    } else if (std::strcmp(argv[i], "-window-id") == 0 || std::strcmp(argv[i], "--window-id") == 0) {
      if (!ParseWindowId(i + 1 < argc ? argv[++i] : nullptr, window)) {
        std::fprintf(stderr, "kettlebarn: -window-id needs the id of a window, such as 0x1e00007\n");
        return false;
      }
    }
  }
  if (window != 0 || !root) return true;
  const char* given = std::getenv("XSCREENSAVER_WINDOW");
  if (given != nullptr && !ParseWindowId(given, window)) {
    std::fprintf(stderr, "kettlebarn: XSCREENSAVER_WINDOW is '%s', not the id of a window\n", given);
    return false;
  }
  if (window == 0) window = RootWindowId();
  if (window == 0) {
    std::fprintf(stderr, "kettlebarn: cannot open a display (-root: no X display to draw on)\n");
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
  if (const int status = PrepareAdvert(argc, argv, "kettlebarn")) return status;
  uint64_t window = 0;
  if (!ChooseWindow(argc, argv, window)) return 1;
  ShowInExistingWindow(window);
  return RunIntro();
}
