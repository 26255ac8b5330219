// GIF's LZW compression of one image's pixels, for the GIF writer: the image
// data as a GIF file stores it (the minimum code size, the codes in
// sub-blocks of at most 255 bytes, the empty block that ends them).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class LzwEncoder {
 public:
  // Appends the image data of `count` pixels, each below 2^minCodeSize
  // (2 to 8). Pixel i may instead be written as `alternatives[i]` where that
  // is given: a pixel that shows the same either way (an unchanged pixel or
  // the transparent index); the encoder takes whichever extends the string it
  // has. The result decodes to pixels[i] or alternatives[i] at every i.
  void Compress(const uint8_t* pixels, const uint8_t* alternatives, size_t count, int minCodeSize,
                std::vector<uint8_t>& out);

 private:
  struct Run;
  class CodeWriter;
  void Clear(Run& run);
  // Writes strings from pixel i on, learning one code a string, until the
  // table is full (true; pixel i starts the next string) or the image ends.
  bool Learn(Run& run, CodeWriter& writer, size_t& i, uint32_t& string);
  // Writes the rest of the image from pixel i with the full table as it is.
  void Keep(const Run& run, CodeWriter& writer, size_t i, uint32_t string);
  // The code of `string` followed by pixel i of the run (by its alternative
  // where that is known, else by itself), or 0 where the table has none.
  uint32_t Extended(const Run& run, uint32_t string, size_t i) const;

  // The code of string `code` followed by pixel p, at code · 2^minCodeSize + p;
  // 0 where there is none (no string ever has code 0 as its extension).
  std::vector<uint16_t> children_;
  std::vector<uint32_t> added_;  // where children_ holds a code, to clear it
};
