// The VGA's default palette for mode 13h as a Palette, the form the hosts
// with a C++ library (headless, desktop, exporter) keep palettes in.
#pragma once
#include <array>
#include <cstdint>

#include "display/vga_colours.h"

using Palette = std::array<uint8_t, 256 * 3>;  // red, green, blue; 6 bits each

inline const Palette VgaDefaultPalette = [] {
  Palette p{};
  for (int i = 0; i < 256 * 3; ++i) p[i] = VgaDefaultColours.rgb[i];
  return p;
}();
