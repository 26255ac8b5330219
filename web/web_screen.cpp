// The screen boundary in a WebAssembly module without a C library: the screen
// and the palette live in the module's memory, and each frame shown becomes
// canvas pixels there, which the page puts into its canvas.
#include <cstddef>
#include <cstdint>

#include "screen/screen.h"
#include "display/press_latch.h"
#include "display/true_colour.h"
#include "display/vga_colours.h"
#include "web/web.h"

static uint8_t screen[PageSize];
// The palette already widened to canvas pixels (red first in memory), so
// showing a frame is one table look-up per pixel.
static uint32_t colours[256];
// The palette as set, 6-bit red, green and blue, for pages that encode the
// screen themselves (the maker page's GIF).
static uint8_t palette[256 * 3];
static uint32_t picture[PageSize];
// The screen as it was last converted, so that a frame converts only the rows
// that changed; the rows converted since the page last drew the picture.
static uint8_t converted[PageSize];
static bool wholePictureStale = true;
static PixelArea undrawn{{0, PageHeight}, {0, PageWidth}};
constexpr PixelArea WholePicture{{0, PageHeight}, {0, PageWidth}};
// A press the intro has not read yet holds the port, so that a key tapped
// between two frames is still read.
static PressLatch keyboardPort;
static uint8_t lastReported = 0;  // a held key's repeats report the same press again
static uint32_t framesShown = 0;

constexpr uint32_t OpaqueBlack = 0xFF000000;

static void Widen(RowBand& band, RowBand more) {
  if (more.first == more.end) return;
  if (band.first == band.end) {
    band = more;
    return;
  }
  if (more.first < band.first) band.first = more.first;
  if (more.end > band.end) band.end = more.end;
}

static void Widen(PixelArea area) {
  Widen(undrawn.rows, area.rows);
  Widen(undrawn.columns, area.columns);
}

static void BlackenPicture() {
  for (uint32_t& pixel : picture) pixel = OpaqueBlack;
  Widen(WholePicture);
  wholePictureStale = true;  // a new mode: every row is converted again
}

void ResetWebScreen() {
  __builtin_memset(screen, 0, sizeof screen);
  __builtin_memset(colours, 0, sizeof colours);
  BlackenPicture();
  undrawn = WholePicture;
  keyboardPort.Reset();
  lastReported = 0;
  framesShown = 0;
}

void ReportScanCode(uint8_t code) {
  keyboardPort.Report(code, code == lastReported);
  lastReported = code;
}

const uint8_t* PicturePixels() { return reinterpret_cast<const uint8_t*>(picture); }
const uint8_t* ScreenIndices() { return screen; }
const uint8_t* PaletteComponents() { return palette; }
uint32_t FramesShown() { return framesShown; }

void SetVideoMode(uint8_t mode) {
  // Both modes start on a blank display: entry 0 of the default palette and
  // the cleared text screen are black.
  BlackenPicture();
  if (mode == GraphicsMode) {
    __builtin_memset(screen, 0, sizeof screen);
    BuildTrueColourTable(VgaDefaultColours.rgb, PixelOrder::Abgr, colours);
    __builtin_memcpy(palette, VgaDefaultColours.rgb, sizeof palette);
  }
}

void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  colours[index] = TrueColour(red, green, blue, PixelOrder::Abgr);
  palette[3 * index] = red;
  palette[3 * index + 1] = green;
  palette[3 * index + 2] = blue;
  wholePictureStale = true;  // every row showing this entry changes colour
}

void CopyPage(PageRef source, PageRef destination) { __builtin_memcpy(destination.base, source.base, PageSize); }

void ClearPage(PageRef page) { __builtin_memset(page.base, 0, PageSize); }

uint8_t ReadScanCode() { return keyboardPort.Read(); }

PageRef ScreenPage() { return PageRef{screen}; }

void PresentScreen() {
  if (wholePictureStale) {
    ConvertPage(screen, colours, picture);
    __builtin_memcpy(converted, screen, PageSize);
    wholePictureStale = false;
    Widen(WholePicture);
  } else {
    Widen(ConvertChangedArea(screen, converted, colours, picture));
  }
  ++framesShown;
}

PixelArea TakeUndrawnArea() {
  const PixelArea area = undrawn;
  undrawn = PixelArea{{0, 0}, {0, 0}};
  return area;
}
