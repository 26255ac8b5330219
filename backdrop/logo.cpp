#include "backdrop/logo.h"

struct LogoDrawing {
  uint8_t bytes[LogoPictureSize];
  bool wellFormed;    // every row 320 characters of '#' and '.'
  bool withinBounds;  // the logo stays where the backdrop shows it
};

// The drawing is kept in logo.inc as text, one string a row, so that it can be
// edited by hand; it becomes the byte table when the program is compiled.
static constexpr LogoDrawing ReadLogo() {
  const char* const rows[] = {
#include "backdrop/logo.inc"
  };
  static_assert(sizeof rows / sizeof rows[0] == LogoPictureHeight, "the logo needs 50 rows");
  LogoDrawing picture{};
  picture.wellFormed = true;
  picture.withinBounds = true;
  for (uint16_t r = 0; r < LogoPictureHeight; ++r) {
    for (uint16_t c = 0; c < LogoPictureWidth; ++c) {
      const char pixel = rows[r][c];
      if (pixel != '#' && pixel != '.') {
        picture.wellFormed = false;
        return picture;
      }
      if (pixel == '#') {
        picture.bytes[r * LogoPictureWidth + c] = 1;
        if (r < 1 || r > 47 || c > 318) picture.withinBounds = false;
      }
    }
    if (rows[r][LogoPictureWidth] != '\0') picture.wellFormed = false;
  }
  return picture;
}

static constexpr LogoDrawing Logo = ReadLogo();
static_assert(Logo.wellFormed, "every row of logo.inc must be 320 characters of '#' and '.'");
static_assert(Logo.withinBounds, "the logo must keep to rows 1 to 47 and columns 0 to 318");

const uint8_t (&LogoPicture)[LogoPictureSize] = Logo.bytes;
