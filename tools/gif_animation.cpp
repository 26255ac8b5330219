#include "tools/gif_animation.h"

#include <gif_lib.h>

#include <cstring>
#include <string>

#include "screen/page.h"
#include "tools/output_file.h"

int GifDelay(uint32_t index, FrameTiming timing) {
  // The time at the start of a frame, rounded to the nearest centisecond.
  auto elapsed = [timing](uint64_t frames) {
    return (200 * frames * timing.seconds + timing.frames) / (2 * uint64_t{timing.frames});
  };
  return static_cast<int>(elapsed(index + 1) - elapsed(index));
}

// giflib hands every byte it produces to this; the animation passes them on
// itself, so nothing is thrown through the library.
static int KeepBytes(GifFileType* gif, const GifByteType* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
  bytes->insert(bytes->end(), data, data + size);
  return size;
}

static ColorMapObject* WidenedColourMap(const Palette& palette) {
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i].Red = WidenComponent(palette[i * 3 + 0]);
    colours[i].Green = WidenComponent(palette[i * 3 + 1]);
    colours[i].Blue = WidenComponent(palette[i * 3 + 2]);
  }
  return GifMakeMapObject(256, colours);
}

GifAnimation::GifAnimation(ByteSink sink, PixelScale scale, FrameTiming timing, const Palette& palette)
    : sink_(std::move(sink)), scale_(scale), timing_(timing), globalPalette_(palette), previousPalette_(palette) {
  int error = 0;
  encoder_ = EGifOpen(&encoded_, KeepBytes, &error);
  if (encoder_ == nullptr) throw WriteError{std::string("cannot start GIF: ") + GifErrorString(error)};
  EGifSetGifVersion(encoder_, true);
  ColorMapObject* colours = WidenedColourMap(palette);
  int result = EGifPutScreenDesc(encoder_, scale_.width, scale_.height, 8, 0, colours);
  GifFreeMapObject(colours);
  Check(result);
  // The application extension that makes players loop forever (count 0).
  static const GifByteType LoopName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType LoopForever[] = {1, 0, 0};
  Check(EGifPutExtensionLeader(encoder_, APPLICATION_EXT_FUNC_CODE));
  Check(EGifPutExtensionBlock(encoder_, sizeof LoopName, LoopName));
  Check(EGifPutExtensionBlock(encoder_, sizeof LoopForever, LoopForever));
  Check(EGifPutExtensionTrailer(encoder_));
  Emit(encoded_.data(), encoded_.size());
  row_.resize(static_cast<size_t>(scale_.width));
}

GifAnimation::~GifAnimation() {
  if (encoder_ != nullptr) EGifCloseFile(encoder_, nullptr);
}

void GifAnimation::Check(int result) {
  if (result != GIF_OK) throw WriteError{std::string("GIF encoding failed: ") + GifErrorString(encoder_->Error)};
}

void GifAnimation::Emit(const uint8_t* data, size_t size) {
  sink_(data, size);
  encoded_.clear();
}

std::vector<uint8_t> GifAnimation::EncodeImage(const uint8_t* page, Rectangle area, const Palette* localPalette,
                                               int transparent) {
  encoded_.clear();
  ColorMapObject* colours = localPalette ? WidenedColourMap(*localPalette) : nullptr;
  // The output pixels that show the page's area.
  const int left = scale_.FirstColumn(area.x), right = scale_.FirstColumn(area.x + area.width);
  const int top = scale_.FirstRow(area.y), bottom = scale_.FirstRow(area.y + area.height);
  int result = EGifPutImageDesc(encoder_, left, top, right - left, bottom - top, false, colours);
  if (colours) GifFreeMapObject(colours);
  Check(result);
  std::vector<uint8_t> line(static_cast<size_t>(PageWidth));
  for (int y = top; y < bottom; ++y) {
    const int pageRow = scale_.PageRow(y);
    const uint8_t* source = page + pageRow * PageWidth;
    if (transparent >= 0) {
      const uint8_t* before = previous_.data() + pageRow * PageWidth;
      for (int x = area.x; x < area.x + area.width; ++x) {
        line[x] = source[x] == before[x] ? static_cast<uint8_t>(transparent) : source[x];
      }
      source = line.data();
    }
    ScaleRow(scale_, source, left, right, row_.data());
    Check(EGifPutLine(encoder_, row_.data(), right - left));
  }
  std::vector<uint8_t> image;
  image.swap(encoded_);
  return image;
}

// The smallest rectangle holding every pixel that differs between the pages;
// width 0 when none does.
static void ChangedArea(const uint8_t* before, const uint8_t* after, int* x, int* y, int* width, int* height) {
  int top = 0, bottom = PageHeight - 1;
  while (top < PageHeight && std::memcmp(before + top * PageWidth, after + top * PageWidth, PageWidth) == 0) ++top;
  if (top == PageHeight) {
    *x = *y = *width = *height = 0;
    return;
  }
  while (std::memcmp(before + bottom * PageWidth, after + bottom * PageWidth, PageWidth) == 0) --bottom;
  int left = PageWidth, right = -1;
  for (int row = top; row <= bottom; ++row) {
    const uint8_t* a = before + row * PageWidth;
    const uint8_t* b = after + row * PageWidth;
    int l = 0;
    while (l < left && a[l] == b[l]) ++l;
    left = l;
    int r = PageWidth - 1;
    while (r > right && a[r] == b[r]) --r;
    right = r;
  }
  *x = left;
  *y = top;
  *width = right - left + 1;
  *height = bottom - top + 1;
}

void GifAnimation::AddFrame(const uint8_t* page, const Palette& palette) {
  Rectangle area{0, 0, PageWidth, PageHeight};
  bool newPalette = palette != previousPalette_;
  const Palette* localPalette = palette != globalPalette_ ? &palette : nullptr;
  std::vector<uint8_t> image;
  int transparent = -1;
  if (frames_ == 0 || newPalette) {
    image = EncodeImage(page, area, localPalette, -1);
  } else {
    ChangedArea(previous_.data(), page, &area.x, &area.y, &area.width, &area.height);
    // A frame like the one before still needs its own image to keep its time.
    if (area.width == 0) area = {0, 0, 1, 1};
    image = EncodeImage(page, area, localPalette, -1);
    // Unchanged pixels may become transparent, in an index no changed pixel
    // uses; whichever encoding is smaller wins.
    bool used[256] = {};
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        int offset = y * PageWidth + x;
        if (page[offset] != previous_[offset]) used[page[offset]] = true;
      }
    }
    int unused = 0;
    while (unused < 256 && used[unused]) ++unused;
    if (unused < 256) {
      std::vector<uint8_t> holed = EncodeImage(page, area, localPalette, unused);
      if (holed.size() < image.size()) {
        image.swap(holed);
        transparent = unused;
      }
    }
  }

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = GifDelay(frames_, timing_);
  control.TransparentColor = transparent < 0 ? NO_TRANSPARENT_COLOR : transparent;
  GifByteType extension[4];
  size_t length = EGifGCBToExtension(&control, extension);
  encoded_.clear();
  Check(EGifPutExtension(encoder_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
  Emit(encoded_.data(), encoded_.size());
  Emit(image.data(), image.size());

  previous_.assign(page, page + PageSize);
  previousPalette_ = palette;
  ++frames_;
}

void GifAnimation::Finish() {
  encoded_.clear();
  int error = 0;
  int result = EGifCloseFile(encoder_, &error);
  encoder_ = nullptr;
  if (result != GIF_OK) throw WriteError{std::string("GIF encoding failed: ") + GifErrorString(error)};
  Emit(encoded_.data(), encoded_.size());
}
