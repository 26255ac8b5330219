#include "main/palette.h"

#include <cstdint>

#include "screen/screen.h"

void LoadPalette() {
  for (uint8_t i = 0; i < 32; ++i) {
    SetPalette(i, i, i + 4, i + 2);
  }
  // Red climbs every second entry and every sixteenth once more, so the light
  // warms as it brightens; green and blue follow slowly.
  for (uint8_t i = 0; i < 32; ++i) {
    SetPalette(32 + i, 32 + (i >> 1) + (i >> 4), 34 + (i >> 2), 36 + (i >> 2));
  }
  for (uint8_t i = 0; i < 32; ++i) {
    SetPalette(64 + i, 63, 63, 63);
  }
}
