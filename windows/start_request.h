// How the program was asked to start: as the intro, or as Windows starts a
// screensaver (/s to run it, /p to preview it in a window of the settings,
// /c to configure it). Free of Windows' headers, so the tests reach it on any
// machine.
#pragma once
#include <cstdint>

enum class StartRole : uint8_t { Intro, ScreenSaver, Preview, Settings };

struct StartRequest {
  StartRole role;
  // /p's preview window, or /c's window to own the settings; 0 for none.
  // Windows' window handles fit in 32 bits, also on 64-bit Windows.
  uint32_t window;
};

// Whether the program file's name ends in .scr, as a screensaver's does.
bool NamedAsScreenSaver(const wchar_t* path);

// Reads the command line as GetCommandLineW gives it, the program's name
// first. Only the first argument counts, in any of the forms starters use:
// /s, /S, -s; /p 1234, /p:1234, /p1234; /c, /c:1234. Without one, or with
// another, a program named .scr opens its settings, as Windows' convention
// has it, and any other plays the intro.
StartRequest ReadStartRequest(const wchar_t* commandLine, bool namedAsScreenSaver);
