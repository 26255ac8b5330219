#include "backdrop/logo.h"

struct LogoDrawing {
  uint8_t bytes[LogoPictureSize];
  bool wellFormed;  // every row 320 characters of '#' and '.'
};

// The advert's logo reaches the program as text, one string a row ('#' logo,
// '.' ground); it becomes the byte table when the program is compiled.
static constexpr LogoDrawing ReadLogo() {
  const char* const rows[] = {
#include "advert/logo.inc"
  };
  static_assert(sizeof rows / sizeof rows[0] == LogoPictureHeight, "the logo needs 50 rows");
  LogoDrawing picture{};
  picture.wellFormed = true;
  for (uint16_t r = 0; r < LogoPictureHeight; ++r) {
    for (uint16_t c = 0; c < LogoPictureWidth; ++c) {
      const char pixel = rows[r][c];
      if (pixel != '#' && pixel != '.') {
        picture.wellFormed = false;
        return picture;
      }
      picture.bytes[r * LogoPictureWidth + c] = pixel == '#';
    }
    if (rows[r][LogoPictureWidth] != '\0') picture.wellFormed = false;
  }
  return picture;
}

static constexpr LogoDrawing Logo = ReadLogo();
static_assert(Logo.wellFormed, "every row of the logo must be 320 characters of '#' and '.'");

const uint8_t (&LogoPicture)[LogoPictureSize] = Logo.bytes;
