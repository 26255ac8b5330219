// Animated GIF encoding of intro frames: one global colour table, looping
// forever, each frame after the first stored as the rectangle that changed.
// For the exporter and its benchmark.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "display/vga_palette.h"
#include "tools/pixel_scale.h"

struct GifFileType;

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
  // The palette of the first frame becomes the global colour table.
  GifAnimation(ByteSink sink, PixelScale scale, FrameTiming timing, const Palette& palette);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Appends one 320 × 200 page as shown through `palette`.
  void AddFrame(const uint8_t* page, const Palette& palette);
  // Writes the trailer. No frame may follow.
  void Finish();

 private:
  struct Rectangle {
    int x, y, width, height;
  };
  void Emit(const uint8_t* data, size_t size);
  void Check(int result);
  std::vector<uint8_t> EncodeImage(const uint8_t* page, Rectangle area, const Palette* localPalette,
                                   int transparent);

  ByteSink sink_;
  PixelScale scale_;
  FrameTiming timing_;
  Palette globalPalette_;
  Palette previousPalette_;
  std::vector<uint8_t> previous_;  // the page of the last frame
  uint32_t frames_ = 0;
  GifFileType* encoder_ = nullptr;
  std::vector<uint8_t> encoded_;   // what the encoder wrote since last taken
  std::vector<uint8_t> row_;
};
