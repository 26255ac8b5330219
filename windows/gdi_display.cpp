// Showing frames in a window through GDI, and the keyboard through the
// window's messages. Every shown frame is widened through the palette to
// 32-bit colour and scaled by the processor (whole-number enlargement, then
// smoothly, as the desktop host does without a GPU) into a bitmap the size of
// the 4:3 picture, which is copied into the window between black bars. The
// window is the intro's own, or the one Windows asks a screensaver for.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <dwmapi.h>
#include <mmsystem.h>

#include "display/frame_pacer.h"
#include "display/picture_fit.h"
#include "display/pixel_shape.h"
#include "display/sharp_scale.h"
#include "display/true_colour.h"
#include "screen/screen.h"
#include "windows/console_output.h"
#include "display/keyboard_port.h"
#include "windows/gdi_display.h"
#include "windows/windows_screen.h"

constexpr DWORD WindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD FullScreenStyle = WS_POPUP;
constexpr wchar_t WindowClassName[] = L"kettlebarn";
// Moves of the mouse within this many pixels of where it was first reported
// do not end the screensaver: Windows reports a move when the window appears,
// with the mouse where it stood, and a jolt of the desk is no one coming back.
constexpr LONG ScreenSaverMouseSlack = 4;

enum class Role : uint8_t { Intro, ScreenSaver, Preview };

static Role role = Role::Intro;
static HWND previewParent = nullptr;   // the window the preview lives in
static bool saverMouseSeen = false;     // the screensaver has had its first report of the mouse
static POINT saverMouseStart{};        // where that report placed it, on the screen
static HWND window = nullptr;
static bool fullScreen = false;
static RECT windowedRect{};            // where the window goes when it leaves full screen
static uint32_t pixels[PageSize];      // the screen page in true colour
static SharpScale sharpScale;          // planned for the picture's current size
static HDC pictureDc = nullptr;        // holds pictureBitmap
static HBITMAP pictureBitmap = nullptr;
static uint32_t* pictureBits = nullptr;  // the scaled picture, top row first
static PictureRect picture{};          // where pictureBitmap goes in the window
static bool hadWineXWindow = false;    // Wine has shown the window as an X window
static FramePacer pacer;
static LARGE_INTEGER counterFrequency;

[[noreturn]] static void StopWithoutDisplay(const char* step) {
  constexpr char Prefix[] = "kettlebarn: cannot open a window (";
  WriteToStandardError(Prefix, sizeof Prefix - 1);
  WriteToStandardError(step, static_cast<uint32_t>(lstrlenA(step)));
  WriteToStandardError(")\r\n", 3);
  ExitProcess(1);
}

static RECT MonitorRect() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

// 960 × 720 of picture area, centred on the monitor's free area.
static RECT FirstWindowedRect() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  const RECT& work = info.rcWork;
  RECT rect{0, 0, FirstWindowWidth, FirstWindowHeight};
  AdjustWindowRect(&rect, WindowedStyle, FALSE);
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  rect.left = work.left + (work.right - work.left - width) / 2;
  rect.top = work.top + (work.bottom - work.top - height) / 2;
  if (rect.top < work.top) rect.top = work.top;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return rect;
}

// Every monitor, in screen coordinates.
static RECT VirtualScreenRect() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

static void ApplyStyle(DWORD style, const RECT& rect) {
  SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(style | WS_VISIBLE));
  SetWindowPos(window, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
}

static void ToggleFullScreen() {
  if (fullScreen) {
    fullScreen = false;
    ApplyStyle(WindowedStyle, windowedRect);
  } else {
    if (!IsIconic(window) && !IsZoomed(window)) GetWindowRect(window, &windowedRect);
    fullScreen = true;
    ApplyStyle(FullScreenStyle, MonitorRect());
  }
}

static void FreePictureBitmap() {
  if (pictureBitmap != nullptr) DeleteObject(pictureBitmap);
  pictureBitmap = nullptr;
  pictureBits = nullptr;
}

// A top-down 32-bit bitmap of the picture's size: its words are 0x00RRGGBB,
// the order the true colours are widened into.
static bool PreparePictureBitmap(const PictureRect& wanted) {
  if (pictureBitmap != nullptr && wanted.width == sharpScale.width && wanted.height == sharpScale.height) {
    return true;
  }
  FreePictureBitmap();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = wanted.width;
  info.bmiHeader.biHeight = -wanted.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  pictureBitmap = CreateDIBSection(pictureDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (pictureBitmap == nullptr) return false;
  pictureBits = static_cast<uint32_t*>(bits);
  SelectObject(pictureDc, pictureBitmap);
  PlanSharpScale(sharpScale, wanted.width, wanted.height);
  return true;
}

// Copies the last scaled picture into the window and paints the rest black.
static void PaintWindow(HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (pictureBitmap == nullptr) {
    FillRect(dc, &client, black);
    return;
  }
  const RECT bars[] = {
      {0, 0, picture.x, client.bottom},
      {picture.x + picture.width, 0, client.right, client.bottom},
      {picture.x, 0, picture.x + picture.width, picture.y},
      {picture.x, picture.y + picture.height, picture.x + picture.width, client.bottom},
  };
  for (const RECT& bar : bars) {
    if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
  }
  BitBlt(dc, picture.x, picture.y, picture.width, picture.height, pictureDc, 0, 0, SRCCOPY);
}

static void FeedKey(WPARAM key, LPARAM details, bool pressed) {
  const uint8_t scanCode = static_cast<uint8_t>(details >> 16);
  const bool repeat = pressed && (details & (1 << 30)) != 0;
  const bool altHeld = (details & (1 << 29)) != 0;
  const bool fullScreenSwitch = key == VK_F11 || (key == VK_RETURN && altHeld);
  if (FeedSetOneKey(scanCode, pressed, repeat, fullScreenSwitch) == KeyAction::ToggleFullScreen) {
    ToggleFullScreen();
  }
}

// Whether a message ends the screensaver: any key or button pressed, the
// wheel turned, or the mouse moved beyond the slack.
static bool EndsScreenSaver(HWND hwnd, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      return true;
    case WM_MOUSEMOVE: {
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hwnd, &at);
      if (!saverMouseSeen) {
        saverMouseSeen = true;
        saverMouseStart = at;
        return false;
      }
      const LONG dx = at.x - saverMouseStart.x, dy = at.y - saverMouseStart.y;
      return dx > ScreenSaverMouseSlack || dx < -ScreenSaverMouseSlack || dy > ScreenSaverMouseSlack ||
             dy < -ScreenSaverMouseSlack;
    }
    default:
      return false;
  }
}

static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (role == Role::ScreenSaver && EndsScreenSaver(hwnd, message, lParam)) CloseWindowToPort();
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Keys reach the intro only in its own window: a key ends the
      // screensaver (above), and a preview takes none.
      if (role != Role::Intro) break;
      FeedKey(wParam, lParam, message == WM_KEYDOWN);
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (role != Role::Intro) break;
      FeedKey(wParam, lParam, message == WM_SYSKEYDOWN);
      // Alt+F4 still closes the window; Alt+Enter would only beep.
      if (wParam == VK_RETURN) return 0;
      break;
    case WM_SYSCOMMAND:
      // Alt alone would enter the window menu and stop the frames.
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_CLOSE:
      CloseWindowToPort();  // the run ends at its next keyboard read
      return 0;
    case WM_DESTROY:
      // Destroyed from outside: the preview's parent went and took it along.
      if (hwnd == window) {
        window = nullptr;
        CloseWindowToPort();
      }
      break;
    case WM_SETCURSOR:
      if (fullScreen && LOWORD(lParam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_GETMINMAXINFO: {
      if (role != Role::Intro) break;
      RECT smallest{0, 0, PageWidth, PageHeight * PixelShapeHeight / PixelShapeWidth};
      AdjustWindowRect(&smallest, WindowedStyle, FALSE);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {smallest.right - smallest.left, smallest.bottom - smallest.top};
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the frames paint every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      if (window != nullptr) PaintWindow(dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void ShowAsScreenSaver() { role = Role::ScreenSaver; }

void ShowInPreview(HWND parent) {
  role = Role::Preview;
  previewParent = parent;
}

static HWND CreateWindowForRole(HINSTANCE instance) {
  switch (role) {
    case Role::ScreenSaver: {
      const RECT all = VirtualScreenRect();
      return CreateWindowExW(WS_EX_TOPMOST, WindowClassName, L"kettlebarn", FullScreenStyle | WS_VISIBLE, all.left,
                             all.top, all.right - all.left, all.bottom - all.top, nullptr, nullptr, instance, nullptr);
    }
    case Role::Preview: {
      RECT area{};
      GetClientRect(previewParent, &area);
      return CreateWindowExW(0, WindowClassName, L"kettlebarn", WS_CHILD | WS_VISIBLE, 0, 0, area.right, area.bottom,
                             previewParent, nullptr, instance, nullptr);
    }
    case Role::Intro:
      break;
  }
  return CreateWindowExW(0, WindowClassName, L"kettlebarn", FullScreenStyle, 0, 0, FirstWindowWidth,
                         FirstWindowHeight, nullptr, nullptr, instance, nullptr);
}

void OpenDisplay() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = WindowClassName;
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    StopWithoutDisplay("window class");
  }
  saverMouseSeen = false;
  window = CreateWindowForRole(instance);
  if (window == nullptr) StopWithoutDisplay(role == Role::Preview ? "preview window" : "window");
  pictureDc = CreateCompatibleDC(nullptr);
  if (pictureDc == nullptr) StopWithoutDisplay("device context");
  fullScreen = role != Role::Preview;
  if (role == Role::Intro) {
    windowedRect = FirstWindowedRect();
    ApplyStyle(FullScreenStyle, MonitorRect());
  }
  if (role != Role::Preview) SetForegroundWindow(window);
  ResetKeyboardPort();
  QueryPerformanceFrequency(&counterFrequency);
  timeBeginPeriod(1);  // Sleep to the millisecond, for the pacing
  pacer = FramePacer{};
  hadWineXWindow = false;
}

void CloseDisplay() {
  timeEndPeriod(1);
  FreePictureBitmap();
  if (pictureDc != nullptr) DeleteDC(pictureDc);
  pictureDc = nullptr;
  HWND closing = window;
  window = nullptr;
  if (closing != nullptr) DestroyWindow(closing);
  sharpScale = SharpScale{};
}

static void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Under Wine the window is shown as an X window, which another X client can
// destroy outright (xdotool windowclose, a session manager). Wine sends no
// message then: the window lives on with nothing to show it, and only the
// property that names its X window goes. That ends the run as closing does.
// On Windows the property never appears.
static void NoticeWineXWindowGone() {
  const bool hasWineXWindow = GetPropW(window, L"__wine_x11_whole_window") != nullptr;
  if (hadWineXWindow && !hasWineXWindow) CloseWindowToPort();
  hadWineXWindow = hasWineXWindow;
}

// Where the picture goes in the window: its client area, or, for the
// screensaver over every monitor, the primary monitor's part of it.
static RECT PictureArea() {
  RECT area{};
  GetClientRect(window, &area);
  if (role != Role::ScreenSaver) return area;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  area = info.rcMonitor;
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

// Scales the screen page into the picture bitmap; false where there is
// nothing to draw into (minimised, or no memory for the bitmap).
static bool DrawFrame() {
  const RECT area = PictureArea();
  if (IsIconic(window) || area.right <= area.left || area.bottom <= area.top) return false;
  PictureRect wanted = FitPicture(area.right - area.left, area.bottom - area.top);
  wanted.x += area.left;
  wanted.y += area.top;
  if (!PreparePictureBitmap(wanted)) return false;
  picture = wanted;
  ConvertPage(screen, trueColours, pixels);
  ScalePage(sharpScale, pixels, pictureBits, picture.width);
  GdiFlush();
  return true;
}

// At most 70 frames a second, also where showing does not wait for the
// display. The wait sleeps whole milliseconds; the deadline keeps the exact
// period, so the rate comes out right on average.
static void WaitForFrameTime() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const uint64_t frequency = static_cast<uint64_t>(counterFrequency.QuadPart);
  const uint64_t wait = TimeBeforeNextFrame(pacer, static_cast<uint64_t>(now.QuadPart), frequency / ModeRefreshRate);
  const uint64_t milliseconds = wait * 1000 / frequency;
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

// With the desktop composed (Windows 7's Aero, always from Windows 8 on), a
// frame waits for the composition that shows it, in step with the display.
static void WaitForComposition() {
  BOOL composed = FALSE;
  if (DwmIsCompositionEnabled(&composed) == S_OK && composed) DwmFlush();
}

uint8_t ReadScanCode() {
  PumpMessages();
  if (role == Role::Preview) {
    // Windows destroys the preview with its parent; should it not, the
    // parent's going ends the run all the same.
    if (!IsWindow(previewParent)) CloseWindowToPort();
  } else if (window != nullptr) {
    NoticeWineXWindowGone();
  }
  return ReadKeyboardPort();
}

void PresentScreen() {
  if (window == nullptr) return;
  const bool drawn = DrawFrame();
  WaitForFrameTime();
  if (!drawn) return;  // nothing to see: the frames go on at their pace, undrawn
  HDC dc = GetDC(window);
  PaintWindow(dc);
  ReleaseDC(window, dc);
  WaitForComposition();
}
