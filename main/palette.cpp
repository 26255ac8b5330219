#include "main/palette.h"

#include <cstdint>

#include "advert/palette.h"
#include "screen/screen.h"

// The three ramps come from the advert, whose own colours are written out as
// data when the program is built; the intro's are the defaults there.
void LoadPalette() {
  for (uint8_t i = 0; i < 96; ++i) SetPalette(i, AdvertPalette[i][0], AdvertPalette[i][1], AdvertPalette[i][2]);
}
