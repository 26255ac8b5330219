#include "main/palette.h"

#include <cstdint>

#include "advert_block/advert_block.h"
#include "screen/screen.h"

// The three ramps come from the advert block, checked at start-up.
void LoadPalette() {
  const uint8_t* colours = AdvertPalette(AdvertRoom);
  for (uint8_t i = 0; i < AdvertPaletteEntries; ++i) {
    SetPalette(i, colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]);
  }
}
