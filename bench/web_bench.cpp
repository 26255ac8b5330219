// The web page's work done natively, to set the browser's frame time against:
// each frame composed, its changed pixels converted to canvas pixels through the
// palette and the changed rectangle handed over as a copy, as the page's module and canvas do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/true_colour.h"
#include "headless/headless.h"
#include "main/intro.h"
#include "screen/page.h"
#include "text/cycle.h"

static void WebPageWorkNatively(benchmark::State& state) {
  std::vector<uint32_t> colours(256), picture(PageSize), canvas(PageSize);
  std::vector<uint8_t> converted(PageSize);
  for (auto _ : state) {
    state.PauseTiming();
    ResetHeadlessScreen();
    StartIntro();
    // The palette is loaded at start-up and stays.
    BuildTrueColourTable(CurrentPalette().data(), PixelOrder::Abgr, colours.data());
    std::fill(converted.begin(), converted.end(), uint8_t{0});
    ConvertPage(converted.data(), colours.data(), picture.data());
    state.ResumeTiming();
    for (uint32_t frame = 0; frame < FramesInFirstCycle(); ++frame) {
      RunFrame();
      const PixelArea area = ConvertChangedArea(ScreenPixels(), converted.data(), colours.data(), picture.data());
      for (int y = area.rows.first; y < area.rows.end; ++y) {
        const size_t first = static_cast<size_t>(y) * PageWidth + area.columns.first;
        std::memcpy(canvas.data() + first, picture.data() + first,
                    static_cast<size_t>(area.columns.end - area.columns.first) * sizeof(uint32_t));
      }
      benchmark::ClobberMemory();
    }
  }
  state.counters["frame"] =
      benchmark::Counter(FramesInFirstCycle(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Wall time, the clock the page's side is measured by (tests/web/frame_time.mjs).
BENCHMARK(WebPageWorkNatively)->Unit(benchmark::kMillisecond)->UseRealTime();
