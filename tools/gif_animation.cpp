#include "tools/gif_animation.h"

#include <algorithm>
#include <cstring>

#include "screen/page.h"

int GifDelay(uint32_t index, FrameTiming timing) {
  // The time at the start of a frame, rounded to the nearest centisecond.
  auto elapsed = [timing](uint64_t frames) {
    return (200 * frames * timing.seconds + timing.frames) / (2 * uint64_t{timing.frames});
  };
  return static_cast<int>(elapsed(index + 1) - elapsed(index));
}

static void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The palette as a GIF colour table: one entry for each distinct colour, so
// that pixels that look alike are alike to the compression, the most common
// on `page` first (none when it is null), so that most images need only a few
// bits a pixel.
static GifAnimation::ColourTable OrderColours(const Palette& palette, const uint8_t* page) {
  uint32_t count[256] = {};
  if (page != nullptr) {
    for (int i = 0; i < PageSize; ++i) ++count[page[i]];
  }
  int same[256];  // the first index of the same colour
  for (int i = 0; i < 256; ++i) {
    same[i] = i;
    for (int j = 0; j < i; ++j) {
      if (std::memcmp(&palette[i * 3], &palette[j * 3], 3) == 0) {
        same[i] = j;
        count[j] += count[i];
        break;
      }
    }
  }
  std::vector<int> distinct;
  for (int i = 0; i < 256; ++i) {
    if (same[i] == i) distinct.push_back(i);
  }
  std::stable_sort(distinct.begin(), distinct.end(), [&count](int a, int b) { return count[a] > count[b]; });
  GifAnimation::ColourTable table{};
  for (size_t k = 0; k < distinct.size(); ++k) {
    for (int c = 0; c < 3; ++c) table.colours[k * 3 + c] = WidenComponent(palette[distinct[k] * 3 + c]);
    table.index[distinct[k]] = static_cast<uint8_t>(k);
  }
  for (int i = 0; i < 256; ++i) table.index[i] = table.index[same[i]];
  return table;
}

static void PutColourTable(std::vector<uint8_t>& out, const GifAnimation::ColourTable& table) {
  out.insert(out.end(), table.colours.begin(), table.colours.end());
}

// The fewest bits a pixel (2 at least, as GIF asks) that hold `largest`.
static int CodeSizeFor(int largest) {
  int bits = 2;
  while ((1 << bits) <= largest) ++bits;
  return bits;
}

GifAnimation::GifAnimation(ByteSink sink, PixelScale scale, FrameTiming timing, const Palette& palette)
    : sink_(std::move(sink)), scale_(scale), timing_(timing), globalPalette_(palette), previousPalette_(palette) {
}

void GifAnimation::Emit(const std::vector<uint8_t>& bytes) { sink_(bytes.data(), bytes.size()); }

void GifAnimation::WriteHeader(const uint8_t* firstPage) {
  global_ = OrderColours(globalPalette_, firstPage);
  current_ = &global_;
  std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
  PutWord(out, scale_.width);
  PutWord(out, scale_.height);
  out.push_back(0xF7);  // a global table of 256 colours, 8 bits a component
  out.push_back(0);     // background colour
  out.push_back(0);     // square pixels
  PutColourTable(out, global_);
  // The application extension that makes players loop forever (count 0).
  static const uint8_t Loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
  out.insert(out.end(), Loop, Loop + sizeof Loop);
  Emit(out);
}

void GifAnimation::WriteImage(Rectangle area, const Palette* localPalette, int transparent,
                              const std::vector<uint8_t>& data) {
  const int left = scale_.FirstColumn(area.x), right = scale_.FirstColumn(area.x + area.width);
  const int top = scale_.FirstRow(area.y), bottom = scale_.FirstRow(area.y + area.height);
  std::vector<uint8_t> out;
  // The graphic control extension: keep the frame under the next, its delay,
  // and its transparent index if any.
  out.insert(out.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(transparent >= 0 ? 0x05 : 0x04)});
  PutWord(out, GifDelay(frames_, timing_));
  out.push_back(static_cast<uint8_t>(transparent >= 0 ? transparent : 0));
  out.push_back(0);
  out.push_back(0x2C);
  PutWord(out, left);
  PutWord(out, top);
  PutWord(out, right - left);
  PutWord(out, bottom - top);
  out.push_back(localPalette ? 0x87 : 0);
  if (localPalette) PutColourTable(out, *current_);
  Emit(out);
  Emit(data);
}

void GifAnimation::ScaleArea(const uint8_t* indices, Rectangle area, std::vector<uint8_t>& out) {
  const int left = scale_.FirstColumn(area.x), right = scale_.FirstColumn(area.x + area.width);
  const int top = scale_.FirstRow(area.y), bottom = scale_.FirstRow(area.y + area.height);
  const size_t width = static_cast<size_t>(right - left);
  out.resize(width * static_cast<size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) {
    uint8_t* row = out.data() + (y - top) * width;
    // Output rows that show the same page row are copies.
    if (y > top && scale_.PageRow(y) == scale_.PageRow(y - 1)) {
      std::memcpy(row, row - width, width);
    } else {
      ScaleRow(scale_, indices + scale_.PageRow(y) * PageWidth, left, right, row);
    }
  }
}

// The smallest rectangle holding every pixel that differs between the pages;
// width 0 when none does.
static GifAnimation::Rectangle ChangedArea(const uint8_t* before, const uint8_t* after) {
  int top = 0, bottom = PageHeight - 1;
  while (top < PageHeight && std::memcmp(before + top * PageWidth, after + top * PageWidth, PageWidth) == 0) ++top;
  if (top == PageHeight) return {0, 0, 0, 0};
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
  return {left, top, right - left + 1, bottom - top + 1};
}

// The changed pixels as they are, and the unchanged ones as holes where a
// run of them (row after row) shows more than one colour: a hole in a run of
// one colour gains nothing and may break a longer run of that colour.
static void HoleRunsOfSeveralColours(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& holes,
                                     uint8_t hole, std::vector<uint8_t>& out) {
  out.resize(pixels.size());
  size_t start = 0;
  int colours = 0;  // in the run of unchanged pixels so far: 0 (no run), 1, or 2 for more
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (holes[i] != hole) {
      out[i] = pixels[i];
      colours = 0;
    } else if (colours == 0) {
      start = i;
      colours = 1;
      out[i] = pixels[i];
    } else if (colours == 1 && pixels[i] != out[i - 1]) {
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(start), out.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                hole);
      colours = 2;
    } else {
      out[i] = colours == 2 ? hole : pixels[i];
    }
  }
}

int GifAnimation::EncodeChanges(Rectangle area, std::vector<uint8_t>& image) {
  // Unchanged pixels may become holes, in the lowest index no changed pixel
  // uses; an unchanged pixel of that index shows the same either way.
  bool changedUses[256] = {};
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const int at = y * PageWidth + x;
      if (mapped_[at] != previous_[at]) changedUses[mapped_[at]] = true;
    }
  }
  int hole = 0;
  while (hole < 256 && changedUses[hole]) ++hole;
  ScaleArea(mapped_.data(), area, pixels_);
  if (hole == 256) {
    lzw_.Compress(pixels_.data(), nullptr, pixels_.size(), CodeSizeFor(*std::max_element(pixels_.begin(), pixels_.end())), image);
    return -1;
  }
  int changedLargest = hole;
  for (int i = 0; i < 256; ++i) {
    if (changedUses[i]) changedLargest = std::max(changedLargest, i);
  }
  const int codeSize = CodeSizeFor(changedLargest);
  // Pages of GIF indices: every unchanged pixel a hole; and every unchanged
  // pixel that the code size has no room for.
  holed_.resize(PageSize);
  fitted_.resize(PageSize);
  for (int i = 0; i < PageSize; ++i) {
    const bool same = mapped_[i] == previous_[i];
    holed_[i] = same ? static_cast<uint8_t>(hole) : mapped_[i];
    fitted_[i] = same && mapped_[i] >= (1 << codeSize) ? static_cast<uint8_t>(hole) : mapped_[i];
  }
  ScaleArea(holed_.data(), area, holes_);
  // Two ways to choose the holes; the smaller image wins.
  HoleRunsOfSeveralColours(pixels_, holes_, static_cast<uint8_t>(hole), runs_);
  lzw_.Compress(runs_.data(), nullptr, runs_.size(), CodeSizeFor(*std::max_element(runs_.begin(), runs_.end())),
                image);
  ScaleArea(fitted_.data(), area, pixels_);
  either_.clear();
  lzw_.Compress(pixels_.data(), holes_.data(), pixels_.size(), codeSize, either_);
  if (either_.size() < image.size()) image.swap(either_);
  return hole;
}

void GifAnimation::AddFrame(const uint8_t* page, const Palette& palette) {
  if (frames_ == 0) WriteHeader(page);
  const bool newPalette = palette != previousPalette_;
  const Palette* localPalette = palette != globalPalette_ ? &palette : nullptr;
  if (newPalette) {
    if (localPalette) {
      local_ = OrderColours(palette, page);
      current_ = &local_;
    } else {
      current_ = &global_;
    }
  }
  mapped_.resize(PageSize);
  for (int i = 0; i < PageSize; ++i) mapped_[i] = current_->index[page[i]];
  Rectangle area{0, 0, PageWidth, PageHeight};
  std::vector<uint8_t> image;
  int transparent = -1;
  if (frames_ == 0 || newPalette) {
    ScaleArea(mapped_.data(), area, pixels_);
    const int largest = *std::max_element(mapped_.begin(), mapped_.end());
    lzw_.Compress(pixels_.data(), nullptr, pixels_.size(), CodeSizeFor(largest), image);
  } else {
    area = ChangedArea(previous_.data(), mapped_.data());
    // A frame like the one before still needs its own image to keep its time;
    // so does one whose changes fall between the pixels a small picture shows.
    const bool shown = scale_.FirstColumn(area.x) < scale_.FirstColumn(area.x + area.width) &&
                       scale_.FirstRow(area.y) < scale_.FirstRow(area.y + area.height);
    if (area.width == 0 || !shown) area = {0, 0, 1, 1};
    transparent = EncodeChanges(area, image);
  }
  WriteImage(area, localPalette, transparent, image);
  previous_.swap(mapped_);
  previousPalette_ = palette;
  ++frames_;
}

void GifAnimation::Finish() {
  if (frames_ == 0) WriteHeader(nullptr);
  Emit({0x3B});
}
