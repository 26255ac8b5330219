// kettlebarn.exe: the intro on Windows, full screen or in a window, and
// Windows' screensaver when started as one (the same file named
// kettlebarn.scr).
//
// Without an argument the intro plays: Escape, or closing the window, ends
// the run with status 0; Alt+Enter and F11 switch between full screen and a
// window. A program named .scr opens its settings instead, as Windows expects
// of a screensaver. /s runs the screensaver, /p HWND shows it in the
// settings' preview window, /c says that it has no settings.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "main/intro.h"
#include "windows/gdi_display.h"
#include "windows/start_request.h"

static bool ProgramNamedAsScreenSaver() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH && NamedAsScreenSaver(path);
}

static HWND WindowFromNumber(uint32_t number) {
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(number));
  return number != 0 && IsWindow(window) ? window : nullptr;
}

int main() {
  const StartRequest request = ReadStartRequest(GetCommandLineW(), ProgramNamedAsScreenSaver());
  switch (request.role) {
    case StartRole::Settings:
      MessageBoxW(WindowFromNumber(request.window),
                  L"This screensaver has no settings: it plays the intro full screen until a key, a click or a "
                  L"move of the mouse ends it.",
                  L"kettlebarn", MB_OK | MB_ICONINFORMATION);
      return 0;
    case StartRole::ScreenSaver:
      ShowAsScreenSaver();
      break;
    case StartRole::Preview:
      ShowInPreview(WindowFromNumber(request.window));
      break;
    case StartRole::Intro:
      break;
  }
  return RunIntro();
}
