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

namespace vga_detail {

constexpr uint8_t kEga[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Nine hue wheels of 24 entries (blue, magenta, red, yellow, green, cyan),
// each given by its levels lo, three steps, hi: three intensities, each at
// full, half and low saturation.
constexpr uint8_t kWheelLevels[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

constexpr VgaColours Build() {
  VgaColours p{};
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) p.rgb[i * 3 + c] = kEga[i][c];
    for (int c = 0; c < 3; ++c) p.rgb[(16 + i) * 3 + c] = kGreys[i];
  }
  for (int w = 0; w < 9; ++w) {
    const uint8_t* L = kWheelLevels[w];
    const uint8_t lo = L[0], hi = L[4];
    for (int k = 0; k < 24; ++k) {
      const int leg = k / 4, j = k % 4;
      uint8_t rgb[6][3] = {{L[j], lo, hi},     {hi, lo, L[4 - j]}, {hi, L[j], lo},
                           {L[4 - j], hi, lo}, {lo, hi, L[j]},     {lo, L[4 - j], hi}};
      for (int c = 0; c < 3; ++c) p.rgb[(32 + w * 24 + k) * 3 + c] = rgb[leg][c];
    }
  }
  return p;  // 248 to 255 stay black
}

}  // namespace vga_detail

inline constexpr VgaColours VgaDefaultColours = vga_detail::Build();
