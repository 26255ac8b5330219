// Animated WebP of intro frames: lossless, looping forever, each page
// enlarged nearest-neighbour so every output pixel is exactly one page
// pixel's colour. libwebp's animation encoder finds what changed between
// frames; the file is written whole when the animation is finished.
#pragma once
#include <cstdint>
#include <vector>

#include "display/vga_palette.h"
#include "tools/gif_animation.h"
#include "tools/pixel_scale.h"

struct WebPAnimEncoder;

class WebpAnimation {
 public:
  // Throws WriteError if the encoder cannot be had.
  WebpAnimation(ByteSink sink, PixelScale scale, FrameTiming timing);
  ~WebpAnimation();
  WebpAnimation(const WebpAnimation&) = delete;
  WebpAnimation& operator=(const WebpAnimation&) = delete;

  // Appends one 320 × 200 page as shown through `palette`.
  void AddFrame(const uint8_t* page, const Palette& palette);
  // Assembles the file and hands it to the sink. No frame may follow.
  void Finish();

 private:
  // When frame `index` starts, in whole milliseconds, rounded from the true
  // time so that the delays average exactly the frame's length.
  int StartMilliseconds(uint32_t index) const;

  ByteSink sink_;
  PixelScale scale_;
  FrameTiming timing_;
  WebPAnimEncoder* encoder_ = nullptr;
  uint32_t frames_ = 0;
  std::vector<uint32_t> colours_;
  std::vector<uint8_t> row_;
};
