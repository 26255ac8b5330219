#include "display/picture_fit.h"

#include <algorithm>

#include "display/pixel_shape.h"
#include "screen/page.h"

// Past this many pixels (64 MB of texture) the enlargement gives up a little
// sharpness rather than memory.
constexpr long MaxUpscaledPixels = 16'000'000;

PictureRect FitPicture(int outputWidth, int outputHeight) {
  PictureRect rect{};
  const long width = outputWidth, height = outputHeight;
  if (width * ShapedPictureHeight >= height * ShapedPictureWidth) {
    rect.height = outputHeight;
    rect.width = std::max(1L, height * ShapedPictureWidth / ShapedPictureHeight);
  } else {
    rect.width = outputWidth;
    rect.height = std::max(1L, width * ShapedPictureHeight / ShapedPictureWidth);
  }
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

Upscale ChooseUpscale(int pictureWidth, int pictureHeight, int maxTextureWidth, int maxTextureHeight) {
  Upscale up{(pictureWidth + PageWidth - 1) / PageWidth, (pictureHeight + PageHeight - 1) / PageHeight};
  if (maxTextureWidth > 0) up.x = std::min(up.x, maxTextureWidth / PageWidth);
  if (maxTextureHeight > 0) up.y = std::min(up.y, maxTextureHeight / PageHeight);
  up.x = std::max(up.x, 1);
  up.y = std::max(up.y, 1);
  while (static_cast<long>(up.x) * up.y * PageSize > MaxUpscaledPixels) {
    if (up.x >= up.y) {
      --up.x;
    } else {
      --up.y;
    }
  }
  return up;
}
