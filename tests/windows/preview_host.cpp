// A stand-in for the screensaver settings, for the tests: a preview window
// (preview_window.h), and a screensaver started to preview itself in it, as
// the settings start it.
//
//   kettlebarn-preview-host.exe SCREENSAVER WIDTH HEIGHT
//
// Once a window of the screensaver's is in the preview, one line on standard
// output tells what it is:
//
//   preview X Y WIDTH HEIGHT visible|hidden CLASS screensaver|other
//
// (its place and size in the preview, whether it shows, its window class, and
// whether the screensaver's process owns it). Closing the window destroys the
// preview, as the settings do when a preview ends, and waits for the
// screensaver: the exit status is the screensaver's, 100 if it still runs
// 10 s later, 101 if it ended before the window was closed, 102 if it could
// not be started.
#include <cstdlib>

#include "tests/windows/preview_window.h"

constexpr DWORD EndingTimeout = 10000;
constexpr DWORD LookInterval = 50;
// A window of the screensaver's is reported once it shows; one still hidden
// after this long is reported as it is. A loaded machine may take seconds
// between making the window and showing it.
constexpr DWORD ShowingTimeout = 30000;

static bool closeAsked = false;

static LRESULT CALLBACK HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    closeAsked = true;
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Dispatches messages until `process` ends (true) or `milliseconds` pass.
static bool WaitPumping(HANDLE process, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (DWORD spent = 0; spent < milliseconds; spent = GetTickCount() - start) {
    if (MsgWaitForMultipleObjects(1, &process, FALSE, milliseconds - spent, QS_ALLINPUT) == WAIT_OBJECT_0) return true;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  return false;
}

// The line about the screensaver's window in the preview, once it is there
// and shown, or at `last` whatever it is.
static bool ReportPreview(HWND preview, DWORD screensaverProcess, bool last) {
  HWND shown = GetWindow(preview, GW_CHILD);
  if (shown == nullptr || (!IsWindowVisible(shown) && !last)) return false;
  RECT place;
  GetWindowRect(shown, &place);
  MapWindowPoints(nullptr, preview, reinterpret_cast<POINT*>(&place), 2);
  char className[64] = "";
  GetClassNameA(shown, className, sizeof className);
  DWORD owner = 0;
  GetWindowThreadProcessId(shown, &owner);
  char line[200];
  wsprintfA(line, "preview %ld %ld %ld %ld %s %s %s\r\n", place.left, place.top, place.right - place.left,
            place.bottom - place.top, IsWindowVisible(shown) ? "visible" : "hidden", className,
            owner == screensaverProcess ? "screensaver" : "other");
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
  return true;
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HWND preview = CreatePreviewWindow(std::atoi(argv[2]), std::atoi(argv[3]), HostProcedure);
  if (preview == nullptr) return 2;

  char commandLine[MAX_PATH + 40];
  wsprintfA(commandLine, "\"%s\" /p %lu", argv[1], static_cast<unsigned long>(reinterpret_cast<uintptr_t>(preview)));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    return 102;
  }
  bool reported = false;
  const DWORD began = GetTickCount();
  while (!closeAsked) {
    if (WaitPumping(started.hProcess, LookInterval)) return 101;
    if (!reported) reported = ReportPreview(preview, started.dwProcessId, GetTickCount() - began > ShowingTimeout);
  }
  DestroyWindow(preview);
  if (!WaitPumping(started.hProcess, EndingTimeout)) return 100;
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  return static_cast<int>(status);
}
