#include "display/vga_colours.h"

static constexpr uint8_t EgaColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

static constexpr uint8_t GreyLevels[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Nine hue wheels of 24 entries (blue, magenta, red, yellow, green, cyan),
// each given by its levels lo, three steps, hi: three intensities, each at
// full, half and low saturation.
static constexpr uint8_t HueWheelLevels[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

static constexpr VgaColours BuildDefaultColours() {
  VgaColours p{};
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) p.rgb[i * 3 + c] = EgaColours[i][c];
    for (int c = 0; c < 3; ++c) p.rgb[(16 + i) * 3 + c] = GreyLevels[i];
  }
  for (int w = 0; w < 9; ++w) {
    const uint8_t* levels = HueWheelLevels[w];
    const uint8_t lo = levels[0], hi = levels[4];
    for (int k = 0; k < 24; ++k) {
      const int leg = k / 4, j = k % 4;
      const uint8_t rgb[6][3] = {{levels[j], lo, hi},     {hi, lo, levels[4 - j]}, {hi, levels[j], lo},
                                 {levels[4 - j], hi, lo}, {lo, hi, levels[j]},     {lo, levels[4 - j], hi}};
      for (int c = 0; c < 3; ++c) p.rgb[(32 + w * 24 + k) * 3 + c] = rgb[leg][c];
    }
  }
  return p;  // 248 to 255 stay black
}

constexpr VgaColours VgaDefaultColours = BuildDefaultColours();
