// Animated GIF encoding of intro frames: one global colour table, looping
// forever, each frame after the first stored as the rectangle that changed,
// in whichever of a few encodings comes out smallest. For the exporter and its
// benchmark.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "display/vga_palette.h"
#include "tools/gif_lzw.h"
#include "tools/pixel_scale.h"

// Receives the GIF's bytes in order; may throw to abandon the file.
using ByteSink = std::function<void(const uint8_t* data, size_t size)>;

// How long each frame of an animation shows: `seconds` / `frames` seconds
// (1/35 s is {1, 35}; every third intro frame at the desktop's 70 a second,
// {3, 70}).
struct FrameTiming {
  uint32_t seconds = 1;
  uint32_t frames = 70;
};

// The delay of frame `index`, in centiseconds: whole centiseconds whose
// running sum stays within half a centisecond of the true time.
int GifDelay(uint32_t index, FrameTiming timing);

class GifAnimation {
 public:
  // A part of the page, in page pixels.
  struct Rectangle {
    int x, y, width, height;
  };
  // A palette as the GIF holds it: page index i shows GIF index index[i].
  struct ColourTable {
    std::array<uint8_t, 256> index;
    std::array<uint8_t, 256 * 3> colours;  // 8 bits a component
  };

  // The palette of the first frame becomes the global colour table.
  GifAnimation(ByteSink sink, PixelScale scale, FrameTiming timing, const Palette& palette);
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Appends one 320 × 200 page as shown through `palette`.
  void AddFrame(const uint8_t* page, const Palette& palette);
  // Writes the trailer. No frame may follow.
  void Finish();

 private:
  void WriteHeader(const uint8_t* firstPage);
  void WriteImage(Rectangle area, const Palette* localPalette, int transparent, const std::vector<uint8_t>& data);
  void Emit(const std::vector<uint8_t>& bytes);
  // The area of a page of GIF indices, enlarged, row after row.
  void ScaleArea(const uint8_t* indices, Rectangle area, std::vector<uint8_t>& out);
  // The image of the area of mapped_ that differs from previous_, in the
  // smaller of the encodings tried; returns the transparent index, or −1.
  int EncodeChanges(Rectangle area, std::vector<uint8_t>& image);

  ByteSink sink_;
  PixelScale scale_;
  FrameTiming timing_;
  Palette globalPalette_;
  Palette previousPalette_;
  ColourTable global_, local_;
  const ColourTable* current_ = &global_;  // the table of the palette shown
  std::vector<uint8_t> previous_;  // the last frame in GIF indices
  uint32_t frames_ = 0;
  LzwEncoder lzw_;
  // Pages in GIF indices: the frame's, with every unchanged pixel a hole, and
  // with the unchanged pixels the code size has no room for as holes.
  std::vector<uint8_t> mapped_, holed_, fitted_;
  // Areas enlarged, one byte an output pixel, and the image tried second.
  std::vector<uint8_t> pixels_, holes_, runs_, either_;
};
