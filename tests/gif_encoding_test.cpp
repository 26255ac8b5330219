// The GIF encoder's choices decode exactly in giflib: the LZW coder with its
// code sizes, pixels that may be written either way and a full table kept or
// cleared; and animations whose frames pay for holes or do not, whose
// palettes repeat colours or change.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/vga_palette.h"
#include "screen/page.h"
#include "tools/gif_animation.h"
#include "tools/gif_lzw.h"

using Bytes = std::vector<uint8_t>;

namespace {

struct Memory {
  const Bytes* bytes;
  size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* into, int size) {
  auto* memory = static_cast<Memory*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(size), memory->bytes->size() - memory->at);
  std::memcpy(into, memory->bytes->data() + memory->at, n);
  memory->at += n;
  return static_cast<int>(n);
}

// Every frame of a GIF as giflib composes it (each image drawn over the last,
// its transparent pixels leaving what was there), as 8-bit RGB.
std::vector<Bytes> DecodeFrames(const Bytes& file) {
  Memory memory{&file};
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  const size_t width = static_cast<size_t>(gif->SWidth), height = static_cast<size_t>(gif->SHeight);
  Bytes canvas(width * height * 3);
  std::vector<Bytes> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* colours = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    for (int y = 0; y < image.ImageDesc.Height; ++y) {
      for (int x = 0; x < image.ImageDesc.Width; ++x) {
        const int index = image.RasterBits[y * image.ImageDesc.Width + x];
        if (index == control.TransparentColor) continue;
        uint8_t* to = &canvas[((image.ImageDesc.Top + y) * width + image.ImageDesc.Left + x) * 3];
        to[0] = colours->Colors[index].Red;
        to[1] = colours->Colors[index].Green;
        to[2] = colours->Colors[index].Blue;
      }
    }
    frames.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return frames;
}

// One image of `width` × `height` grey levels (index i is grey i) around the
// LZW data, so that giflib decodes it.
Bytes GreyGif(const Bytes& data, int width, int height) {
  Bytes file{'G', 'I', 'F', '8', '9', 'a', static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
             static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0xF7, 0, 0};
  for (int i = 0; i < 256; ++i) file.insert(file.end(), 3, static_cast<uint8_t>(i));
  file.insert(file.end(), {0x2C, 0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                           static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0});
  file.insert(file.end(), data.begin(), data.end());
  file.push_back(0x3B);
  return file;
}

// The grey levels a GreyGif decodes to.
Bytes DecodeGreys(const Bytes& data, int width, int height) {
  std::vector<Bytes> frames = DecodeFrames(GreyGif(data, width, height));
  if (frames.size() != 1) return {};
  Bytes greys;
  for (size_t i = 0; i < frames[0].size(); i += 3) greys.push_back(frames[0][i]);
  return greys;
}

Bytes Noise(size_t count, int levels, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes pixels(count);
  for (uint8_t& p : pixels) p = static_cast<uint8_t>(random() % static_cast<uint32_t>(levels));
  return pixels;
}

}  // namespace

TEST(GifLzw, ImagesOfEveryCodeSizeDecodeExactly) {
  // Noise fills the table again and again (cleared: a full table of noise
  // helps nothing); a repeated row fills it with long strings worth keeping;
  // noise then one colour is better cleared; a pixel or none are the edges.
  const int width = 256, height = 256;
  Bytes repeated;
  const Bytes row = Noise(width, 200, 7);
  for (int y = 0; y < height; ++y) repeated.insert(repeated.end(), row.begin(), row.end());
  Bytes noiseThenFlat = Noise(width * height / 2, 256, 8);
  noiseThenFlat.resize(width * height, 3);
  struct Case {
    const char* name;
    Bytes pixels;
    int codeSize;
  };
  const Case cases[] = {
      {"noise, 2 bits", Noise(width * height, 4, 1), 2},
      {"noise, 5 bits", Noise(width * height, 32, 2), 5},
      {"noise, 8 bits", Noise(width * height, 256, 3), 8},
      {"one colour", Bytes(width * height, 1), 2},
      {"a repeated row", repeated, 8},
      {"noise, then one colour", noiseThenFlat, 8},
  };
  LzwEncoder lzw;
  for (const Case& c : cases) {
    Bytes data;
    lzw.Compress(c.pixels.data(), nullptr, c.pixels.size(), c.codeSize, data);
    EXPECT_EQ(DecodeGreys(data, width, height), c.pixels) << c.name;
  }
  Bytes one{5}, data;
  lzw.Compress(one.data(), nullptr, 1, 3, data);
  EXPECT_EQ(DecodeGreys(data, 1, 1), one);
}

TEST(GifLzw, AFullTableOfNoiseIsClearedForAFlatRest) {
  // Kept, a table full of noise strings would code the flat rest about a
  // pixel a code (some 48 KB); cleared, it learns the run in a few hundred
  // codes.
  const size_t half = 128 * 256;
  LzwEncoder lzw;
  Bytes noise = Noise(half, 256, 8), noiseOnly, both;
  lzw.Compress(noise.data(), nullptr, noise.size(), 8, noiseOnly);
  Bytes withFlat = noise;
  withFlat.resize(2 * half, 3);
  lzw.Compress(withFlat.data(), nullptr, withFlat.size(), 8, both);
  // 32768 pixels of one colour in a fresh table: a few hundred codes.
  EXPECT_LT(both.size(), noiseOnly.size() + 600);
}

TEST(GifLzw, PixelsThatMayBeEitherDecodeToOneOfTheirTwoValues) {
  // Half the pixels may be written as the hole (15): each decodes to its own
  // value or to the hole, and the holes make the image smaller.
  const int width = 200, height = 100;
  const Bytes pixels = Noise(width * height, 8, 4), mask = Noise(width * height, 2, 5);
  Bytes alternatives(pixels);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (mask[i]) alternatives[i] = 15;
  }
  LzwEncoder lzw;
  Bytes either, plain;
  lzw.Compress(pixels.data(), alternatives.data(), pixels.size(), 4, either);
  lzw.Compress(pixels.data(), nullptr, pixels.size(), 4, plain);
  const Bytes decoded = DecodeGreys(either, width, height);
  ASSERT_EQ(decoded.size(), pixels.size());
  size_t holes = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    EXPECT_TRUE(decoded[i] == pixels[i] || decoded[i] == alternatives[i]) << i;
    holes += decoded[i] != pixels[i];
  }
  EXPECT_GT(holes, 0u);
  EXPECT_LT(either.size(), plain.size());
}

namespace {

// A palette of 64 distinct greys, each repeated four times (indices i,
// i + 64, i + 128 and i + 192 look alike).
Palette RepeatingGreys() {
  Palette palette{};
  for (int i = 0; i < 256; ++i) palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = static_cast<uint8_t>(i % 64);
  return palette;
}

Bytes Rgb(const Bytes& page, const Palette& palette, PixelScale scale) {
  Bytes rgb;
  for (int y = 0; y < scale.height; ++y) {
    for (int x = 0; x < scale.width; ++x) {
      const uint8_t index = page[scale.PageRow(y) * PageWidth + scale.PageColumn(x)];
      for (int c = 0; c < 3; ++c) rgb.push_back(WidenComponent(palette[index * 3 + c]));
    }
  }
  return rgb;
}

struct Frame {
  Bytes page;
  Palette palette;
};

// The animation of the frames at `scale`, decoded, against the frames.
void ExpectDecodesExactly(const std::vector<Frame>& frames, PixelScale scale, int* transparentImages = nullptr) {
  Bytes file;
  GifAnimation gif([&file](const uint8_t* data, size_t size) { file.insert(file.end(), data, data + size); }, scale,
                   FrameTiming{1, 50}, frames[0].palette);
  for (const Frame& frame : frames) gif.AddFrame(frame.page.data(), frame.palette);
  gif.Finish();
  const std::vector<Bytes> decoded = DecodeFrames(file);
  ASSERT_EQ(decoded.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(decoded[i] == Rgb(frames[i].page, frames[i].palette, scale)) << "frame " << i;
  }
  if (transparentImages) {
    Memory memory{&file};
    int error = 0;
    GifFileType* parsed = DGifOpen(&memory, ReadMemory, &error);
    ASSERT_EQ(DGifSlurp(parsed), GIF_OK);
    *transparentImages = 0;
    for (int i = 0; i < parsed->ImageCount; ++i) {
      GraphicsControlBlock control{};
      DGifSavedExtensionToGCB(parsed, i, &control);
      *transparentImages += control.TransparentColor != NO_TRANSPARENT_COLOR;
    }
    DGifCloseFile(parsed, &error);
  }
}

}  // namespace

TEST(GifAnimationEncoding, FramesDecodeExactlyWhetherHolesPayOrNot) {
  const Palette palette = RepeatingGreys();
  // A noisy backdrop that stays, under a square that moves: holes pay.
  std::vector<Frame> moving;
  const Bytes backdrop = Noise(PageSize, 256, 6);
  for (int f = 0; f < 4; ++f) {
    Bytes page = backdrop;
    for (int y = 50; y < 90; ++y) std::memset(&page[y * PageWidth + 40 + 30 * f], 200 + f, 40);
    moving.push_back({page, palette});
  }
  // Every pixel new in every frame: nothing to leave out.
  std::vector<Frame> changing;
  for (int f = 0; f < 3; ++f) changing.push_back({Noise(PageSize, 256, 20 + f), palette});
  // Indices that change but colours that do not (i to i + 64), beside a
  // change of colour, and the same page again.
  std::vector<Frame> alike{{backdrop, palette}};
  Bytes shifted = backdrop;
  for (uint8_t& p : shifted) p = static_cast<uint8_t>(p + 64);
  shifted[PageWidth * 100 + 100] = static_cast<uint8_t>(backdrop[PageWidth * 100 + 100] + 1);
  alike.push_back({shifted, palette});
  alike.push_back({shifted, palette});

  for (PixelScale scale : {PixelScale{}, PixelScale{640, 480}}) {
    SCOPED_TRACE(scale.width);
    int transparent = 0;
    ExpectDecodesExactly(moving, scale, &transparent);
    EXPECT_EQ(transparent, 3) << "moving";
    {
      SCOPED_TRACE("changing");
      ExpectDecodesExactly(changing, scale);
    }
    SCOPED_TRACE("alike");
    ExpectDecodesExactly(alike, scale);
  }
}

TEST(GifAnimationEncoding, AChangedPaletteGetsItsOwnTableAndDecodesExactly) {
  const Palette first = RepeatingGreys();
  Palette second = first;
  for (int i = 0; i < 256 * 3; i += 3) second[i] = static_cast<uint8_t>(63 - second[i]);
  const Bytes page = Noise(PageSize, 256, 9);
  Bytes moved = page;
  std::memset(&moved[PageWidth * 10], 7, 100);
  ExpectDecodesExactly({{page, first}, {page, second}, {moved, second}, {moved, first}}, PixelScale{640, 400});
}
