// The desktop host of the screen boundary, on SDL2. The screen page lives in
// memory; every shown frame is widened through the palette to 32-bit colour,
// enlarged by whole numbers with nearest filtering into a target texture, and
// that is scaled smoothly into a 4:3 rectangle centred on black bars. Without
// a GPU the processor does both steps at once, straight into the window.
// A frame changes only part of a few rows of the page; only what that part
// shows is converted, scaled and sent on, unless the whole picture has to be
// drawn.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "display/frame_pacer.h"
#include "desktop/keyboard_port.h"
#include "display/picture_fit.h"
#include "display/pixel_shape.h"
#include "display/sharp_scale.h"
#include "screen/screen.h"
#include "display/true_colour.h"
#include "display/vga_palette.h"
#include "desktop/desktop_screen.h"
#include "desktop/window_system.h"


static uint8_t screen[PageSize];
static uint32_t trueColours[256];  // the palette, widened, as ARGB8888
static uint32_t pixels[PageSize];  // the screen page in true colour
static uint8_t convertedPage[PageSize];  // the screen page as pixels holds it, to find what changed
// What is shown can no longer be patched where the page changed: a new palette or mode,
// a new size, a window shown again or uncovered, textures lost.
static bool wholePictureDue = true;

static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* pageTexture = nullptr;      // 320 × 200, streamed every frame
static SDL_Texture* upscaledTexture = nullptr;  // whole-number enlargement; null to use pageTexture
static Upscale upscale{};                       // factors of upscaledTexture
static SharpScale sharpScale;                   // without a renderer: the processor's scale
static SDL_Surface* drawnSurface = nullptr;     // the window surface it last drew into
static std::vector<uint32_t> scaled;            // its output, for windows not in ARGB8888
static int maxTextureWidth = 0, maxTextureHeight = 0;
static FramePacer pacer;
// Another program's window the intro is shown in (a screensaver's), or 0.
static uint64_t existingWindow = 0;
// Full screen made by the program itself, where no window manager makes it:
// a borderless window over the display, and where the window was before.
static bool coveringDisplay = false;
static SDL_Rect windowedPlace{};

[[noreturn]] static void StopWithoutDisplay(const char* step, const char* cause) {
  std::fprintf(stderr, "kettlebarn: cannot open a display (%s: %s)\n", step, cause);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
  std::exit(1);
}

static void DestroyTextures() {
  if (upscaledTexture != nullptr) SDL_DestroyTexture(upscaledTexture);
  if (pageTexture != nullptr) SDL_DestroyTexture(pageTexture);
  upscaledTexture = pageTexture = nullptr;
  upscale = Upscale{};
  wholePictureDue = true;
}

static bool CreatePageTexture() {
  pageTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  PageWidth, PageHeight);
  if (pageTexture == nullptr) return false;
  SDL_SetTextureScaleMode(pageTexture, SDL_ScaleModeNearest);
  return true;
}

// Makes the enlargement fit a picture of this size. Without a target texture
// the page texture is scaled directly: blurrier, but still shown.
static void PrepareUpscale(const PictureRect& picture) {
  const Upscale wanted = ChooseUpscale(picture.width, picture.height, maxTextureWidth, maxTextureHeight);
  if (upscaledTexture != nullptr && wanted.x == upscale.x && wanted.y == upscale.y) return;
  if (upscaledTexture != nullptr) SDL_DestroyTexture(upscaledTexture);
  upscale = wanted;
  upscaledTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      PageWidth * upscale.x, PageHeight * upscale.y);
  if (upscaledTexture != nullptr) SDL_SetTextureScaleMode(upscaledTexture, SDL_ScaleModeLinear);
  wholePictureDue = true;
}

void ShowInExistingWindow(uint64_t windowId) { existingWindow = windowId; }

static bool IsFullScreen() {
  return coveringDisplay || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// SDL would lay out for the whole display a window that X leaves as it was;
// moved and sized by the program, the window is what SDL believes it is.
static void CoverDisplay() {
  SDL_Rect display;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
  SDL_GetWindowPosition(window, &windowedPlace.x, &windowedPlace.y);
  SDL_GetWindowSize(window, &windowedPlace.w, &windowedPlace.h);
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowSize(window, display.w, display.h);
  SDL_SetWindowPosition(window, display.x, display.y);
  coveringDisplay = true;
}

static void UncoverDisplay() {
  SDL_SetWindowBordered(window, SDL_TRUE);
  SDL_SetWindowSize(window, windowedPlace.w, windowedPlace.h);
  SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
  coveringDisplay = false;
}

static void SetFullScreen(bool on) {
  if (on && WindowManagerMakesFullScreen(window)) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else if (on) {
    CoverDisplay();
  } else if (coveringDisplay) {
    UncoverDisplay();
  } else {
    SDL_SetWindowFullscreen(window, 0);
  }
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

static void ToggleFullScreen() { SetFullScreen(!IsFullScreen()); }

// 960 × 720, or the largest 4:3 size below it that fits the display.
static SDL_Rect FirstWindowSize() {
  SDL_Rect usable{0, 0, FirstWindowWidth, FirstWindowHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || (usable.w >= FirstWindowWidth && usable.h >= FirstWindowHeight)) {
    return SDL_Rect{0, 0, FirstWindowWidth, FirstWindowHeight};
  }
  const PictureRect fit = FitPicture(usable.w, usable.h);
  return SDL_Rect{0, 0, fit.width, fit.height};
}

// Mesa's llvmpipe and its kin are OpenGL drawn by the processor: there the
// two scaling passes cost several times what one pass of our own costs
// written straight into the window.
static bool RasterisesOnTheProcessor(SDL_Renderer* candidate) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(candidate, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned int RendererName = 0x1F01;  // GL_RENDERER
  const char* name = reinterpret_cast<const char*>(getString(RendererName));
  return name != nullptr && (std::strstr(name, "llvmpipe") != nullptr || std::strstr(name, "softpipe") != nullptr ||
                             std::strstr(name, "Software Rasterizer") != nullptr);
}

// The GPU, in step with the display. Null where there is none: then frames
// go to the window's surface, which reaches the window system through shared
// memory rather than through OpenGL. A renderer named in SDL_RENDER_DRIVER is
// taken as it is.
static SDL_Renderer* CreateRenderer() {
  SDL_Renderer* gpu =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
  if (gpu == nullptr && SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) {
    gpu = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  }
  if (gpu != nullptr && (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || !RasterisesOnTheProcessor(gpu))) return gpu;
  if (gpu != nullptr) SDL_DestroyRenderer(gpu);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return nullptr;
}

// SDL's drivers that draw into memory only, taken where SDL_VIDEODRIVER names
// them: the intro would run unseen until killed.
static bool ShowsNothing(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

// Probing for a display makes some system libraries write to standard error
// (a Wayland client without a runtime directory, for one); the one line that
// matters is ours, so they write to nowhere while SDL looks.
static int InitVideoQuietly() {
#if defined(__unix__)
  std::fflush(stderr);
  const int savedError = dup(STDERR_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY);
  if (savedError >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
  const int result = SDL_Init(SDL_INIT_VIDEO);
  if (savedError >= 0 && nowhere >= 0) dup2(savedError, STDERR_FILENO);
  if (nowhere >= 0) close(nowhere);
  if (savedError >= 0) close(savedError);
  return result;
#else
  return SDL_Init(SDL_INIT_VIDEO);
#endif
}

// Another program's window: drawn by the processor into its surface (an
// OpenGL renderer would have to change the window's visual), at the size the
// window has.
static void OpenExistingWindow() {
  window = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(existingWindow)));
  if (window == nullptr) StopWithoutDisplay("the window given", SDL_GetError());
  renderer = nullptr;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(window) == nullptr) StopWithoutDisplay("the window given", SDL_GetError());
  WatchWindow(window);
  coveringDisplay = false;
  ResetKeyboardPort();
  pacer = FramePacer{};
}

static void OpenDisplay() {
  if (InitVideoQuietly() != 0) StopWithoutDisplay("video", SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && ShowsNothing(driver)) {
    char cause[96];
    std::snprintf(cause, sizeof cause, "the %s video driver shows nothing", driver);
    StopWithoutDisplay("video", cause);
  }
  if (existingWindow != 0) {
    OpenExistingWindow();
    return;
  }
  // Hidden until it is full screen, which depends on the window manager; an
  // OpenGL renderer makes a new window, so it comes first.
  const SDL_Rect size = FirstWindowSize();
  window = SDL_CreateWindow("kettlebarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) StopWithoutDisplay("window", SDL_GetError());
  SDL_SetWindowMinimumSize(window, PageWidth, PageHeight * PixelShapeHeight / PixelShapeWidth);
  renderer = CreateRenderer();
  if (renderer != nullptr) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
      maxTextureWidth = info.max_texture_width;
      maxTextureHeight = info.max_texture_height;
    }
    if (!CreatePageTexture()) StopWithoutDisplay("texture", SDL_GetError());
  } else if (SDL_GetWindowSurface(window) == nullptr) {
    StopWithoutDisplay("window surface", SDL_GetError());
  }
  WatchWindow(window);
  coveringDisplay = false;
  SetFullScreen(true);
  SDL_ShowWindow(window);
  if (renderer != nullptr) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
  ResetKeyboardPort();
  pacer = FramePacer{};
}

static void CloseDisplay() {
  DestroyTextures();
  sharpScale = SharpScale{};
  drawnSurface = nullptr;
  scaled = std::vector<uint32_t>{};
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  BeforeDestroyingWindow();
  if (window != nullptr) SDL_DestroyWindow(window);
  renderer = nullptr;
  window = nullptr;
  FinishWithWindow();
  SDL_Quit();
}

// The window's contents may be gone or of another size after these.
static bool NeedsWholePicture(Uint8 windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

static void PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool altHeld = (event.key.keysym.mod & KMOD_ALT) != 0;
        const KeyAction action = FeedKeyEvent(event.key.keysym.scancode, event.type == SDL_KEYDOWN,
                                              event.key.repeat != 0, altHeld);
        if (action == KeyAction::ToggleFullScreen && existingWindow == 0) ToggleFullScreen();
        break;
      }
      case SDL_QUIT:
        CloseWindowToPort();
        break;
      case SDL_SYSWMEVENT:
        NoteWindowSystemEvent(*event.syswm.msg);
        break;
      case SDL_RENDER_DEVICE_RESET:
        // The renderer lost its textures; the next frame is drawn into new ones.
        if (renderer != nullptr) {
          DestroyTextures();
          CreatePageTexture();
        }
        break;
      case SDL_RENDER_TARGETS_RESET:  // the enlarged picture is lost
        wholePictureDue = true;
        break;
      case SDL_WINDOWEVENT:
        if (NeedsWholePicture(event.window.event)) wholePictureDue = true;
        break;
      default:
        break;
    }
  }
  if (WindowDestroyedElsewhere()) CloseWindowToPort();
}

// Brings pixels up to date with the screen page; returns the part of the
// page that changed, all of it when the whole picture is due.
static PixelArea ConvertScreen() {
  if (!wholePictureDue) return ConvertChangedArea(screen, convertedPage, trueColours, pixels);
  ConvertPage(screen, trueColours, pixels);
  std::memcpy(convertedPage, screen, sizeof convertedPage);
  return PixelArea{{0, PageHeight}, {0, PageWidth}};
}

// Paints everything of the surface outside the picture black.
static void FillBars(SDL_Surface* surface, const PictureRect& picture) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, picture.x, surface->h},
      {picture.x + picture.width, 0, surface->w - picture.x - picture.width, surface->h},
      {picture.x, 0, picture.width, picture.y},
      {picture.x, picture.y + picture.height, picture.width, surface->h - picture.y - picture.height},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
}

// Without a renderer: the processor scales the page into the window's
// surface. Returns the part of the window to send on; none when nothing
// changed.
static SDL_Rect DrawFrameOnProcessor() {
  SDL_Surface* surface = SDL_GetWindowSurface(window);  // a new one after every resize
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return SDL_Rect{};
  const PictureRect picture = FitPicture(surface->w, surface->h);
  if (sharpScale.width != picture.width || sharpScale.height != picture.height) {
    PlanSharpScale(sharpScale, picture.width, picture.height);
    wholePictureDue = true;
  }
  if (surface != drawnSurface) wholePictureDue = true;
  const bool whole = wholePictureDue;
  const PixelArea pageArea = ConvertScreen();
  if (pageArea.rows.first == pageArea.rows.end) return SDL_Rect{};
  if (whole) FillBars(surface, picture);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    wholePictureDue = true;  // this change was converted but not drawn
    return SDL_Rect{};
  }
  uint8_t* corner = static_cast<uint8_t*>(surface->pixels) + picture.y * surface->pitch +
                    picture.x * surface->format->BytesPerPixel;
  PixelArea area{};
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_RGB888) {
    area = ScalePageArea(sharpScale, pixels, reinterpret_cast<uint32_t*>(corner), surface->pitch / 4, pageArea);
  } else {
    scaled.resize(static_cast<size_t>(picture.width) * picture.height);
    area = ScalePageArea(sharpScale, pixels, scaled.data(), picture.width, pageArea);
    const size_t first = static_cast<size_t>(area.rows.first) * picture.width + area.columns.first;
    SDL_ConvertPixels(area.columns.end - area.columns.first, area.rows.end - area.rows.first,
                      SDL_PIXELFORMAT_ARGB8888, scaled.data() + first, picture.width * 4, surface->format->format,
                      corner + area.rows.first * surface->pitch + area.columns.first * surface->format->BytesPerPixel,
                      surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  drawnSurface = surface;
  wholePictureDue = false;
  if (whole) return SDL_Rect{0, 0, surface->w, surface->h};
  return SDL_Rect{picture.x + area.columns.first, picture.y + area.rows.first, area.columns.end - area.columns.first,
                  area.rows.end - area.rows.first};
}

static void DrawFrame() {
  int outputWidth = 0, outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) return;
  if (outputWidth <= 0 || outputHeight <= 0 || pageTexture == nullptr) return;  // minimised
  const PictureRect picture = FitPicture(outputWidth, outputHeight);
  const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
  PrepareUpscale(picture);
  const PixelArea area = ConvertScreen();
  wholePictureDue = false;
  SDL_Texture* shown = upscaledTexture != nullptr ? upscaledTexture : pageTexture;
  if (area.rows.first != area.rows.end) {
    const SDL_Rect changed{area.columns.first, area.rows.first, area.columns.end - area.columns.first,
                           area.rows.end - area.rows.first};
    SDL_UpdateTexture(pageTexture, &changed, pixels + changed.y * PageWidth + changed.x, PageWidth * sizeof pixels[0]);
    const SDL_Rect enlarged{changed.x * upscale.x, changed.y * upscale.y, changed.w * upscale.x,
                            changed.h * upscale.y};
    if (upscaledTexture != nullptr && SDL_SetRenderTarget(renderer, upscaledTexture) == 0) {
      SDL_RenderCopy(renderer, pageTexture, &changed, &enlarged);
      SDL_SetRenderTarget(renderer, nullptr);
    } else if (upscaledTexture != nullptr) {
      shown = pageTexture;
      wholePictureDue = true;  // the enlarged picture missed this change
    }
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, shown, nullptr, &target);
}

// At most 70 frames a second, also where presenting does not wait for the
// display's refresh. The wait sleeps whole milliseconds; the deadline keeps
// the exact period, so the rate comes out right on average.
static void WaitForFrameTime() {
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t wait = TimeBeforeNextFrame(pacer, SDL_GetPerformanceCounter(), frequency / ModeRefreshRate);
  const uint64_t milliseconds = wait * 1000 / frequency;
  if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

void SetVideoMode(uint8_t mode) {
  if (mode != GraphicsMode) {
    CloseDisplay();
    return;
  }
  if (window == nullptr) OpenDisplay();
  std::memset(screen, 0, sizeof screen);
  BuildTrueColourTable(VgaDefaultPalette.data(), PixelOrder::Argb, trueColours);
  wholePictureDue = true;
}

void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  trueColours[index] = TrueColour(red, green, blue, PixelOrder::Argb);
  wholePictureDue = true;  // unchanged rows may show this colour too
}

void CopyPage(PageRef source, PageRef destination) { std::memcpy(destination.base, source.base, PageSize); }

void ClearPage(PageRef page) { std::memset(page.base, 0, PageSize); }

uint8_t ReadScanCode() {
  PumpEvents();
  return ReadKeyboardPort();
}

PageRef ScreenPage() { return PageRef{screen}; }

void PresentScreen() {
  if (window == nullptr) return;
  if (WindowDestroyedElsewhere()) return;  // the next read of the keyboard ends the run
  if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
    WaitForFrameTime();  // nothing to see: the frames go on at their pace, undrawn
    return;
  }
  if (renderer == nullptr) {
    const SDL_Rect changed = DrawFrameOnProcessor();
    WaitForFrameTime();
    if (changed.w > 0 && changed.h > 0) SDL_UpdateWindowSurfaceRects(window, &changed, 1);
    return;
  }
  DrawFrame();
  WaitForFrameTime();
  SDL_RenderPresent(renderer);
}
