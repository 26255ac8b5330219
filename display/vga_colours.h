// The VGA's default palette for mode 13h and the widening of its 6-bit
// components, without the C++ library: for every host that emulates the
// adapter, the web host among them. vga_palette.h offers it as a Palette.
#pragma once
#include <cstdint>

// 6-bit to 8-bit: 0 → 0, 63 → 255, the top bits repeated below.
constexpr uint8_t WidenComponent(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

// Red, green and blue of the 256 entries; 6 bits each.
struct VgaColours {
  uint8_t rgb[256 * 3];
};

extern const VgaColours VgaDefaultColours;
