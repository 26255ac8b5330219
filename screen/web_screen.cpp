// The screen boundary in a WebAssembly module without a C library: the pages,
// the screen and the palette live in the module's memory, and each frame shown
// becomes canvas pixels there, which the page puts into its canvas.
#include <cstddef>
#include <cstdint>

#include "screen/screen.h"
#include "screen/true_colour.h"
#include "screen/vga_colours.h"
#include "screen/web.h"

// The two page blocks a run asks for, one byte more than a page each as the
// intro always asked for. A fresh run takes them again from the start.
static uint8_t pageBlocks[2][PageSize + 1];
static int blocksHandedOut = 0;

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
  blocksHandedOut = 0;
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

// A run asks for exactly two blocks and a fresh run starts counting again, so
// a run's requests never fail here.
bool RequestPageBlock(PageRef* page) {
  if (blocksHandedOut == 2) return false;
  page->base = pageBlocks[blocksHandedOut++];
  return true;
}

// Unreachable, as no request fails; should it ever be reached, the module
// traps and the page reports the failure.
void StopWithRuntimeError(uint8_t, uint16_t) { __builtin_trap(); }

// The compiler may call these for block moves of its own; with bulk memory
// the built-ins below become single instructions.
extern "C" void* memcpy(void* destination, const void* source, size_t size) {
  __builtin_memcpy(destination, source, size);
  return destination;
}

extern "C" void* memmove(void* destination, const void* source, size_t size) {
  __builtin_memmove(destination, source, size);
  return destination;
}

extern "C" void* memset(void* destination, int value, size_t size) {
  __builtin_memset(destination, value, size);
  return destination;
}
