// The tests' variant of kettlebarn.exe that previews itself in a preview
// window (preview_window.h) of its own process, the way kettlebarn.scr /p
// shows itself in the settings' window. Wine 8 draws nothing that a window
// shows inside another process's window, so the picture in a preview is
// looked at on the screen here.
//
//   kettlebarn-preview-in-process.exe WIDTH HEIGHT
//
// Closing the window takes the preview with it and ends the run.
#include <cstdlib>

#include "main/intro.h"
#include "tests/windows/preview_window.h"
#include "windows/gdi_display.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  HWND preview = CreatePreviewWindow(std::atoi(argv[1]), std::atoi(argv[2]), DefWindowProcA);
  if (preview == nullptr) return 2;
  ShowInPreview(preview);
  return RunIntro();
}
