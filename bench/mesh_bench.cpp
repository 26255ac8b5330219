// The mesh's share of a frame, against the page copy every frame makes.
#include <benchmark/benchmark.h>

#include "glowline/glowline.h"
#include "main/intro.h"
#include "mesh/mesh.h"
#include "headless/headless.h"
#include "screen/screen.h"

static void StartHeadless() {
  ResetHeadlessScreen();
  StartIntro();
}

static void BM_CopyPage(benchmark::State& state) {
  StartHeadless();
  for (auto _ : state) {
    CopyPage(BackgroundPage, DrawPage);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyPage);

// Move, project and draw, frame after frame, as the frame loop does.
static void BM_MeshFrame(benchmark::State& state) {
  StartHeadless();
  for (auto _ : state) {
    MoveMesh();
    ProjectMesh();
    DrawMesh();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MeshFrame);

static void BM_ProjectMesh(benchmark::State& state) {
  StartHeadless();
  for (auto _ : state) {
    ProjectMesh();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ProjectMesh);

// A long line, half of it off the page: the walk costs the same on and off.
static void BM_GlowLineHalfOffPage(benchmark::State& state) {
  StartHeadless();
  for (auto _ : state) {
    GlowLine(-300, 20, 300, 180);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GlowLineHalfOffPage);
