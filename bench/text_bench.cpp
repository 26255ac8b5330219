// The text's share of a frame, against the page copy every frame makes.
#include <benchmark/benchmark.h>

#include "light/light.h"
#include "main/intro.h"
#include "headless/headless.h"
#include "screen/screen.h"
#include "text/cycle.h"
#include "text/text.h"
#include "text/text_state.h"

static void StartHeadless() {
  ResetHeadlessScreen();
  StartIntro();
}

// The most light a frame can add: a full spot on every position of a line of
// 29 letters, as in the first frame of its fade.
static void BM_LongestLineOfSpots(benchmark::State& state) {
  StartHeadless();
  for (auto _ : state) {
    for (int16_t i = 0; i < LongestTextLine; ++i) AddLight(static_cast<int16_t>(TextOriginX + 8 * i + 4), TextLightY, 63);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LongestLineOfSpots);

// Reveal, flashes, glyphs and fades of the stored lines, frame after frame,
// over one whole cycle; reported per frame.
static void BM_TextFramesOfOneCycle(benchmark::State& state) {
  StartHeadless();
  for (auto _ : state) {
    for (uint32_t frame = 0; frame < FramesInCycle(); ++frame) {
      CopyPage(BackgroundPage, DrawPage);
      DrawText();
      AdvanceLine();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * FramesInCycle());
}
BENCHMARK(BM_TextFramesOfOneCycle)->Unit(benchmark::kMillisecond);
