// What the desktop host adds to a frame: the palette conversion of the page to
// 32-bit colour, and, without a GPU, the processor's scale to the picture's
// size, whole and only the part a frame changed; against the page copy every
// frame makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "screen/page.h"
#include "display/sharp_scale.h"
#include "display/true_colour.h"
#include "display/vga_palette.h"

static std::vector<uint8_t> BusyPage() {
  std::vector<uint8_t> page(PageSize);
  for (uint32_t i = 0; i < PageSize; ++i) page[i] = static_cast<uint8_t>(i * 7 + i / PageWidth);
  return page;
}

static void BM_DesktopCopyPage(benchmark::State& state) {
  const std::vector<uint8_t> page = BusyPage();
  std::vector<uint8_t> copy(PageSize);
  for (auto _ : state) {
    std::copy(page.begin(), page.end(), copy.begin());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DesktopCopyPage);

static void BM_ConvertPage(benchmark::State& state) {
  const std::vector<uint8_t> page = BusyPage();
  uint32_t table[256];
  BuildTrueColourTable(VgaDefaultPalette.data(), PixelOrder::Argb, table);
  std::vector<uint32_t> pixels(PageSize);
  for (auto _ : state) {
    ConvertPage(page.data(), table, pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ConvertPage);

// The busy page in 32-bit colour, as the sharp scale takes it.
static std::vector<uint32_t> BusyPixels() {
  const std::vector<uint8_t> page = BusyPage();
  uint32_t table[256];
  BuildTrueColourTable(VgaDefaultPalette.data(), PixelOrder::Argb, table);
  std::vector<uint32_t> pixels(PageSize);
  ConvertPage(page.data(), table, pixels.data());
  return pixels;
}

// The picture's width and height: a 4:3 window, and full screen at 1080 and
// 2160 lines.
static void BM_SharpScale(benchmark::State& state) {
  const std::vector<uint32_t> pixels = BusyPixels();
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  SharpScale scale;
  PlanSharpScale(scale, width, height);
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  for (auto _ : state) {
    ScalePage(scale, pixels.data(), out.data(), width);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_SharpScale)->Args({960, 720})->Args({1440, 1080})->Args({2880, 2160});

// What a typical frame changes (the median rectangle over a cycle: page rows
// 92 to 156, columns 96 to 247), scaled alone, at the same sizes: against
// BM_SharpScale, what drawing only the change saves.
static void BM_SharpScaleChangedArea(benchmark::State& state) {
  const std::vector<uint32_t> pixels = BusyPixels();
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  SharpScale scale;
  PlanSharpScale(scale, width, height);
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  const PixelArea changed{{92, 157}, {96, 248}};
  for (auto _ : state) {
    ScalePageArea(scale, pixels.data(), out.data(), width, changed);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SharpScaleChangedArea)->Args({960, 720})->Args({1440, 1080})->Args({2880, 2160});
