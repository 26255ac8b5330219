// The board's logo: a two-level picture for the top of the backdrop. For the
// backdrop's own files and the tests; other modules use backdrop/background.h.
#pragma once
#include <cstdint>

constexpr uint16_t LogoPictureWidth = 320;
constexpr uint16_t LogoPictureHeight = 50;
constexpr uint16_t LogoPictureSize = LogoPictureWidth * LogoPictureHeight;

// Row by row, 1 where the logo is and 0 elsewhere: the advert's logo.
extern const uint8_t (&LogoPicture)[LogoPictureSize];
