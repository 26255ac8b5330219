// The window the tests' stand-ins for the screensaver settings show a preview
// in: "kettlebarn preview host", white, with a grey child of the preview's
// size PreviewMargin pixels in from its top left corner.
#pragma once
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

constexpr int PreviewMargin = 20;

// Creates the window and returns its child, the preview; null if either
// cannot be had. `procedure` serves the window itself.
inline HWND CreatePreviewWindow(int width, int height, WNDPROC procedure) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA host{};
  host.lpfnWndProc = procedure;
  host.hInstance = instance;
  host.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  host.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  host.lpszClassName = "kettlebarn preview host";
  WNDCLASSA preview = host;
  preview.lpfnWndProc = DefWindowProcA;
  preview.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  preview.lpszClassName = "kettlebarn preview";
  RegisterClassA(&host);
  RegisterClassA(&preview);
  HWND window = CreateWindowExA(0, host.lpszClassName, "kettlebarn preview host",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, width + 2 * PreviewMargin,
                                height + 2 * PreviewMargin, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;
  return CreateWindowExA(0, preview.lpszClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, PreviewMargin,
                         PreviewMargin, width, height, window, nullptr, instance, nullptr);
}
