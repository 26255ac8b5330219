// The mesh: its tables, the wobble of its centre, the spin and perspective
// projection of its points, and the edges it draws, all reached by running
// the intro's own frames.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "glowline/glowline.h"
#include "main/intro.h"
#include "mesh/mesh.h"
#include "mesh/mesh_state.h"
#include "headless/headless.h"
#include "tests/intro_runner.h"
#include "tests/scratch_page.h"

static int Sine(int angle) { return SineTable[angle & 0xFF] - 128; }

struct Point {
  int x, y, z;
};
static Point MeshPoint(int k) {
  return {MeshPoints[3 * k] - 64, MeshPoints[3 * k + 1] - 64, MeshPoints[3 * k + 2] - 64};
}

// Draws the mesh of the frame that ran last into a page of its own.
static ScratchPage MeshOfLastFrame() {
  ScratchPage page;
  const PageRef saved = LineTarget;
  LineTarget = page.Ref();
  DrawMesh();
  LineTarget = saved;
  return page;
}

TEST(MeshTables, SineTableIsTheRoundedSineAtScale127) {
  const struct {
    int i, entry;
  } checkpoints[] = {{0, 128}, {16, 177}, {32, 218}, {64, 255}, {80, 245}, {128, 128}, {192, 1}, {255, 125}};
  for (auto c : checkpoints) EXPECT_EQ(SineTable[c.i], c.entry) << "entry " << c.i;
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(SineTable[i], std::lround(128 + 127 * std::sin(2 * M_PI * i / 256))) << "entry " << i;
  }
}

TEST(MeshTables, PointsFormAGridOfSpacing16BelowThePlaneZ0) {
  int lowest = 0, highest = -1000;
  for (int k = 0; k < 64; ++k) {
    const Point p = MeshPoint(k);
    EXPECT_EQ(p.x, 16 * (k % 8) - 64) << "point " << k;
    EXPECT_EQ(p.y, 16 * (k / 8) - 64) << "point " << k;
    lowest = std::min(lowest, p.z);
    highest = std::max(highest, p.z);
  }
  EXPECT_EQ(lowest, -53);
  EXPECT_EQ(highest, -6);
  EXPECT_EQ(MeshPoint(0).z, -18);
  EXPECT_EQ(MeshPoint(63).z, -24);
}

TEST(MeshMotion, CentreFollowsTheWobblePhasesFrameByFrame) {
  StartFreshIntro();
  std::vector<std::pair<int, int>> centres;
  SetShowHandler([&](uint32_t, const uint8_t*, const Palette&) { centres.push_back({MeshCentreX, MeshCentreY}); });
  RunUntilFrame(0);
  EXPECT_EQ(WobblePhaseX, 3);
  EXPECT_EQ(WobblePhaseY, 1);
  EXPECT_EQ(SpinAngle, 1);
  RunUntilFrame(256);
  const struct {
    int frame, x, y;
  } expected[] = {{0, 204, 111},  {1, 204, 111},  {2, 205, 111},  {3, 207, 111},  {4, 208, 111},
                  {40, 246, 104}, {64, 262, 96},  {128, 249, 80}, {192, 179, 96}, {256, 140, 111}};
  for (auto e : expected) EXPECT_EQ(centres[e.frame], std::make_pair(e.x, e.y)) << "frame " << e.frame;
  EXPECT_EQ(SpinAngle, 1) << "255 is followed by 0";
}

TEST(MeshMotion, RepeatsEvery1024FramesAcrossTheWrapOfThePhases) {
  // Frame 21845 runs with WobblePhaseX 65535 (table index 255) and frame
  // 21846 with 2 (index 0): the centre moves on without a jump.
  StartFreshIntro();
  struct State {
    int16_t centreX, centreY;
    std::vector<int16_t> x, y;
    bool operator==(const State&) const = default;
  };
  std::vector<State> cycle;
  uint32_t mismatches = 0;
  std::vector<uint16_t> phaseAfter;
  std::vector<int16_t> centreX;
  SetShowHandler([&](uint32_t frame, const uint8_t*, const Palette&) {
    State s{MeshCentreX, MeshCentreY, {ProjectedX, ProjectedX + 64}, {ProjectedY, ProjectedY + 64}};
    if (frame < 1024) {
      cycle.push_back(s);
    } else if (!(s == cycle[frame % 1024])) {
      ++mismatches;
    }
    if (frame >= 21844) {
      phaseAfter.push_back(WobblePhaseX);
      centreX.push_back(MeshCentreX);
    }
  });
  RunUntilFrame(21847);
  EXPECT_EQ(mismatches, 0u);
  EXPECT_EQ(phaseAfter, (std::vector<uint16_t>{65535, 2, 5, 8}));
  // Indices 255, 255, 0 and 1: (125 >> 1), (128 >> 1), (131 >> 1), each + 140.
  EXPECT_EQ(centreX, (std::vector<int16_t>{202, 202, 204, 205}));
}

struct Projected {
  int k, u, v, w, d, x, y;
};

// The points of a frame as the frame drew them, and each point's own
// projection at that frame's spin.
static void ExpectFrameProjects(uint32_t frame, const Projected (&points)[4]) {
  StartFreshIntro();
  RunUntilFrame(frame);
  const int16_t s = static_cast<int16_t>(Sine(frame)), c = static_cast<int16_t>(Sine(frame + 64));
  for (const Projected& e : points) {
    const Point p = MeshPoint(e.k);
    const PointProjection got =
        ProjectPoint(s, c, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), static_cast<int16_t>(p.z));
    EXPECT_EQ(got.u, e.u) << "frame " << frame << " point " << e.k;
    EXPECT_EQ(got.v, e.v) << "frame " << frame << " point " << e.k;
    EXPECT_EQ(got.w, e.w) << "frame " << frame << " point " << e.k;
    EXPECT_EQ(got.d, e.d) << "frame " << frame << " point " << e.k;
    EXPECT_EQ(ProjectedX[e.k], e.x) << "frame " << frame << " point " << e.k;
    EXPECT_EQ(ProjectedY[e.k], e.y) << "frame " << frame << " point " << e.k;
  }
}

TEST(MeshProjection, FirstFrameRoundsShiftsDownAndTruncatesDivisions) {
  // Point 0: d is -65 - 120, not -64 - 120, and 490 / -185 truncates to -2.
  // Point 7: v is -48, not -47.
  ExpectFrameProjects(0, {{0, -4064, 63, 490, -185, 225, 109},
                          {7, -4064, -48, -3984, -95, 246, 152},
                          {56, 3048, 63, -153, -189, 188, 111},
                          {63, 3048, -48, -2580, -86, 169, 141}});
}

TEST(MeshProjection, Frame40SpinsAround246And104) {
  ExpectFrameProjects(40, {{0, -5664, -18, -1494, -111, 297, 117},
                           {7, 272, -80, -4768, -66, 242, 176},
                           {56, -1688, 75, 141, -200, 254, 104},
                           {63, 4248, 13, -1086, -142, 217, 111}});
}

TEST(MeshProjection, SpinRepeatsAfter256FramesAroundTheNewCentre) {
  StartFreshIntro();
  RunUntilFrame(0);
  std::vector<int> offsets;
  for (int k = 0; k < 64; ++k) offsets.insert(offsets.end(), {ProjectedX[k] - 204, ProjectedY[k] - 111});
  RunUntilFrame(256);
  ASSERT_EQ(MeshCentreX, 140);
  ASSERT_EQ(MeshCentreY, 111);
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(ProjectedX[k] - 140, offsets[2 * k]) << "point " << k;
    EXPECT_EQ(ProjectedY[k] - 111, offsets[2 * k + 1]) << "point " << k;
  }
}

TEST(MeshProjection, ADivisorOf0BecomesOne) {
  // The stored points never reach the viewer's distance; this point does.
  const PointProjection p = ProjectPoint(0, 127, 128, 0, 11);
  EXPECT_EQ(p.v, -127);
  EXPECT_EQ(p.d, 1);
  EXPECT_EQ(p.w, -2468);
}

// The edges of a frame drawn one by one, in the given direction.
static ScratchPage EdgesDrawnOneByOne(bool lowerPointFirst) {
  ScratchPage page;
  const PageRef saved = LineTarget;
  LineTarget = page.Ref();
  auto edge = [&](int a, int b) {
    if (!lowerPointFirst) std::swap(a, b);
    GlowLine(ProjectedX[a], ProjectedY[a], ProjectedX[b], ProjectedY[b]);
  };
  for (int k = 0; k < 64; ++k) {
    if (k % 8 < 7) edge(k, k + 1);
  }
  for (int k = 0; k < 56; ++k) edge(k, k + 8);
  LineTarget = saved;
  return page;
}

TEST(MeshEdges, EveryGridNeighbourIsJoinedFromItsLowerNumberedPoint) {
  StartFreshIntro();
  RunUntilFrame(40);
  const ScratchPage mesh = MeshOfLastFrame();
  EXPECT_TRUE(mesh.GuardsIntact());
  EXPECT_TRUE(SamePixels(mesh.Pixels(), EdgesDrawnOneByOne(true).Pixels()));
  // Drawn the other way the edges touch other pixels.
  EXPECT_FALSE(SamePixels(mesh.Pixels(), EdgesDrawnOneByOne(false).Pixels()));
}

TEST(MeshEdges, EdgesSharingAColumnOrARowAreMissing) {
  // In frame 40 the whole mesh lies inside the page, and every drawn edge
  // leaves max(|dx|, |dy|) + 1 glows of 5 + 2 + 2.
  StartFreshIntro();
  RunUntilFrame(40);
  int glows = 0, missing = 0;
  auto edge = [&](int a, int b) {
    const int dx = std::abs(ProjectedX[a] - ProjectedX[b]), dy = std::abs(ProjectedY[a] - ProjectedY[b]);
    if (dx == 0 || dy == 0) {
      ++missing;
    } else {
      glows += std::max(dx, dy) + 1;
    }
  };
  for (int k = 0; k < 64; ++k) {
    if (k % 8 < 7) edge(k, k + 1);
    if (k < 56) edge(k, k + 8);
  }
  ASSERT_EQ(missing, 7);
  const ScratchPage mesh = MeshOfLastFrame();
  int total = 0;
  for (int i = 0; i < PageSize; ++i) total += mesh.Pixels()[i];
  EXPECT_EQ(total, 9 * glows);
}

TEST(MeshEdges, PointsOffTheRightEdgeAreDrawnOnlyWhereGlowsAreInside) {
  StartFreshIntro();
  RunUntilFrame(67);
  ASSERT_EQ(ProjectedX[0], 322);
  ASSERT_EQ(ProjectedY[0], 135);
  const ScratchPage mesh = MeshOfLastFrame();
  // The edges from point 0 cross column 318; a glow there gives column 319
  // its 2, while glows centred further right would have given it 5 or
  // spilled into column 0 of the next row.
  int reached = 0;
  for (int y = 0; y < PageHeight; ++y) {
    EXPECT_EQ(mesh.Pixels()[y * PageWidth], 0) << "column 0, row " << y;
    const uint8_t right = mesh.Pixels()[y * PageWidth + 319];
    EXPECT_TRUE(right == 0 || right == 2) << "column 319, row " << y << ": " << int(right);
    reached += right == 2;
  }
  EXPECT_GT(reached, 0);
}

TEST(MeshEdges, EveryFrameShowsTheMeshDrawnOverItsBase) {
  // Frame 0 is composed on the cleared page, frame 1 on the backdrop; what
  // the frame adds to its base is the frame's 112 edges. The rows of the text
  // are left out of the comparison as far as the first line's light can
  // reach by then, whatever its letters: 15 columns right of the spot of the
  // position revealed last.
  constexpr int TextTop = 129, TextBottom = 160;
  StartFreshIntro();
  for (uint32_t frame : {0u, 1u, 97u}) {
    const int textColumns = 28 + 8 * static_cast<int>(frame / 8) + 16;
    RunUntilFrame(frame);
    const ScratchPage mesh = EdgesDrawnOneByOne(true);
    const ScratchPage cleared;
    const uint8_t* base = frame == 0 ? cleared.Pixels() : BackgroundPage.base;
    std::vector<uint8_t> drawn(PageSize);
    for (int i = 0; i < PageSize; ++i) drawn[i] = static_cast<uint8_t>(ScreenPixels()[i] - base[i]);
    std::vector<uint8_t> expected(mesh.Pixels(), mesh.Pixels() + PageSize);
    for (int i = 0; i < PageSize; ++i) {
      const int x = i % PageWidth, y = i / PageWidth;
      if (x < textColumns && y >= TextTop && y <= TextBottom) drawn[i] = expected[i] = 0;
    }
    EXPECT_TRUE(SamePixels(drawn.data(), expected.data())) << "frame " << frame;
  }
}
