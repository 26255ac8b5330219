// The board's logo: a two-level picture for the top of the backdrop. For the
// backdrop's own files, the frame driver's start-up and the tests; other
// modules use backdrop/background.h.
#pragma once
#include <cstdint>

constexpr uint16_t LogoPictureWidth = 320;
constexpr uint16_t LogoPictureHeight = 50;
constexpr uint16_t LogoPictureSize = LogoPictureWidth * LogoPictureHeight;
// The picture is kept a pixel a bit: a row of 320 pixels in 40 bytes.
constexpr uint16_t LogoRowBytes = LogoPictureWidth / 8;
constexpr uint16_t LogoBitsSize = LogoRowBytes * LogoPictureHeight;

// The advert's logo, row by row, a pixel a bit with the leftmost in a byte's
// top bit: 1 where the logo is, 0 elsewhere. Set by the start-up before
// BuildBackground.
extern const uint8_t* LogoPicture;

// Pixel `index` (row × 320 + column) of a picture kept as bits: 0 or 1.
inline uint8_t LogoPixel(const uint8_t* bits, uint16_t index) {
  return static_cast<uint8_t>(bits[index >> 3] >> (7 - (index & 7)) & 1);
}
