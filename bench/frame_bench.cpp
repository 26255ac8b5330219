// The cost of a frame against the two page copies every frame must make, and
// of the drawing operations that fill it.
#include <benchmark/benchmark.h>

#include <algorithm>


#include "light/light.h"
#include "main/intro.h"
#include "mesh/mesh.h"
#include "mesh/mesh_state.h"
#include "headless/headless.h"
#include "screen/page.h"
#include "screen/screen.h"
#include "text/cycle.h"
#include "tools/export_options.h"

static void StartFresh() {
  ResetHeadlessScreen();
  StartIntro();
}

// One iteration is the first whole cycle of the text lines, so that every
// phase of the text is in the average; "frame" is the time of one frame.
static void ComposedFramesOfACycle(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    StartFresh();
    state.ResumeTiming();
    for (uint32_t frame = 0; frame < FramesInFirstCycle(); ++frame) RunFrame();
  }
  state.counters["frame"] =
      benchmark::Counter(FramesInFirstCycle(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ComposedFramesOfACycle)->Unit(benchmark::kMillisecond);

// The floor of a frame: the page to the screen and the backdrop back.
static void TwoPageCopies(benchmark::State& state) {
  StartFresh();
  for (auto _ : state) {
    CopyPage(DrawPage, ScreenPage());
    CopyPage(BackgroundPage, DrawPage);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(TwoPageCopies)->Unit(benchmark::kMicrosecond);

// One flash at full level, wholly on the page.
static void AddLightAtLevel63(benchmark::State& state) {
  StartFresh();
  for (auto _ : state) {
    AddLight(160, 100, 63);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddLightAtLevel63);

// Flashes of letters at different ages: every spot at a new level.
static void AddLightAtChangingLevels(benchmark::State& state) {
  StartFresh();
  int16_t level = 0;
  for (auto _ : state) {
    AddLight(160, 100, level);
    level = static_cast<int16_t>((level + 5) & 63);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddLightAtChangingLevels);

// The 112 glow lines of a frame, without the motion: the projections of the
// 1024 frames of the mesh's period are made first and taken in turn, so that
// the lines vary as they do in the intro.
static void GlowLinesOfAFrame(benchmark::State& state) {
  constexpr int Period = 1024;
  static int16_t xs[Period][64], ys[Period][64];
  StartFresh();
  for (int frame = 0; frame < Period; ++frame) {
    MoveMesh();
    ProjectMesh();
    std::copy(ProjectedX, ProjectedX + 64, xs[frame]);
    std::copy(ProjectedY, ProjectedY + 64, ys[frame]);
  }
  int frame = 0;
  for (auto _ : state) {
    std::copy(xs[frame], xs[frame] + 64, ProjectedX);
    std::copy(ys[frame], ys[frame] + 64, ProjectedY);
    DrawMesh();
    benchmark::ClobberMemory();
    frame = (frame + 1) % Period;
  }
}
BENCHMARK(GlowLinesOfAFrame)->Unit(benchmark::kMicrosecond);
