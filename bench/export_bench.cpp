// Writing the first whole cycle as an animated GIF: time and size.
#include <benchmark/benchmark.h>

#include <optional>

#include "text/cycle.h"
#include "tools/export.h"
#include "tools/gif_animation.h"

static void GifOfACycle(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    std::optional<GifAnimation> gif;
    ByteSink count = [&bytes](const uint8_t*, size_t size) { bytes += size; };
    ExportFrames(
        0, FramesInFirstCycle(),
        [&](uint32_t, const uint8_t* page, const Palette& palette) {
          if (!gif) gif.emplace(count, PixelScale{}, FrameTiming{1, 50}, palette);
          gif->AddFrame(page, palette);
        },
        [](uint32_t) { return true; });
    gif->Finish();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["frames/s"] = benchmark::Counter(FramesInFirstCycle(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(GifOfACycle)->Unit(benchmark::kSecond)->Iterations(1);
