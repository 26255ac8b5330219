// The screen boundary in a WebAssembly module without a C library: the screen
// and the palette live in the module's memory, and each frame shown becomes
// canvas pixels there, which the page puts into its canvas.
#include <cstddef>
#include <cstdint>

#include "screen/screen.h"
#include "display/true_colour.h"
#include "display/vga_colours.h"
#include "web/web.h"

static uint8_t screen[PageSize];
// The palette already widened to canvas pixels (red first in memory), so
// showing a frame is one table look-up per pixel.
static uint32_t colours[256];
static uint32_t picture[PageSize];
static uint8_t keyboardPort = 0;  // the last event the page reported
static uint32_t framesShown = 0;

constexpr uint32_t OpaqueBlack = 0xFF000000;

static void BlackenPicture() {
  for (uint32_t& pixel : picture) pixel = OpaqueBlack;
}

void ResetWebScreen() {
  __builtin_memset(screen, 0, sizeof screen);
  __builtin_memset(colours, 0, sizeof colours);
  BlackenPicture();
  keyboardPort = 0;
  framesShown = 0;
}

void ReportScanCode(uint8_t code) { keyboardPort = code; }
const uint8_t* PicturePixels() { return reinterpret_cast<const uint8_t*>(picture); }
uint32_t FramesShown() { return framesShown; }

void SetVideoMode(uint8_t mode) {
  // Both modes start on a blank display: entry 0 of the default palette and
  // the cleared text screen are black.
  BlackenPicture();
  if (mode == GraphicsMode) {
    __builtin_memset(screen, 0, sizeof screen);
    BuildTrueColourTable(VgaDefaultColours.rgb, PixelOrder::Abgr, colours);
  }
}

void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  colours[index] = TrueColour(red, green, blue, PixelOrder::Abgr);
}

void CopyPage(PageRef source, PageRef destination) { __builtin_memcpy(destination.base, source.base, PageSize); }

void ClearPage(PageRef page) { __builtin_memset(page.base, 0, PageSize); }

uint8_t ReadScanCode() { return keyboardPort; }

PageRef ScreenPage() { return PageRef{screen}; }

void PresentScreen() {
  ConvertPage(screen, colours, picture);
  ++framesShown;
}
