// The Windows host of the screen boundary, apart from showing frames and the
// keyboard: the screen page lives in memory and the palette as true colours,
// which the display widens the page through when it shows a frame.
#include "windows/windows_screen.h"

#include <cstring>

#include "display/true_colour.h"
#include "display/vga_palette.h"
#include "screen/screen.h"

uint8_t screen[PageSize];
uint32_t trueColours[256];

static bool displayOpen = false;

void SetVideoMode(uint8_t mode) {
  if (mode != GraphicsMode) {
    if (displayOpen) CloseDisplay();
    displayOpen = false;
    return;
  }
  if (!displayOpen) OpenDisplay();
  displayOpen = true;
  std::memset(screen, 0, sizeof screen);
  BuildTrueColourTable(VgaDefaultPalette.data(), PixelOrder::Argb, trueColours);
}

void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  trueColours[index] = TrueColour(red, green, blue, PixelOrder::Argb);
}

void CopyPage(PageRef source, PageRef destination) { std::memcpy(destination.base, source.base, PageSize); }

void ClearPage(PageRef page) { std::memset(page.base, 0, PageSize); }

PageRef ScreenPage() { return PageRef{screen}; }
