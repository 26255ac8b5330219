// The screen boundary: everything that touches the display or the keyboard.
//
// Each host implements these in its own folder (headless, desktop, web, dos,
// windows) and the build links exactly one; the core calls nothing else of
// its host but system.h. Only the frame driver calls them, from its single
// thread.
#pragma once
#include <cstdint>

#include "screen/page.h"

constexpr uint8_t GraphicsMode = 0x13;  // 320 × 200, 256 colours
constexpr uint8_t TextMode = 0x03;      // 80 × 25 colour text

// Scan code (set 1) of the press of Escape.
constexpr uint8_t EscapePressed = 1;

// Switches the display mode. After GraphicsMode the screen page is all 0 and
// the palette is the adapter's default; after TextMode the text screen is back.
void SetVideoMode(uint8_t mode);

// Sets one palette entry to 6-bit components (0 to 63); takes effect at once.
void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// Copies all 64000 bytes of source to destination; they never overlap and the
// screen is only ever a destination.
void CopyPage(PageRef source, PageRef destination);

// Sets all 64000 bytes of the page to 0.
void ClearPage(PageRef page);

// The byte the keyboard delivered last, without waiting: 1 while the last
// event was the press of Escape.
uint8_t ReadScanCode();

// The display memory, laid out as a page.
PageRef ScreenPage();

// Called by the frame driver right after each whole-page copy into the screen
// has completed; hosts that show frames themselves show it here.
void PresentScreen();
