// The VGA's default palette for mode 13h, and the widening of its 6-bit
// components for modern displays. For the hosts that emulate the adapter.
#pragma once
#include <array>
#include <cstdint>

#include "screen/vga_colours.h"

using Palette = std::array<uint8_t, 256 * 3>;  // red, green, blue; 6 bits each

inline constexpr Palette VgaDefaultPalette = [] {
  Palette p{};
  for (int i = 0; i < 256 * 3; ++i) p[i] = VgaDefaultColours.rgb[i];
  return p;
}();
