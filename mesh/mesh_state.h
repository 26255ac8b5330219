// For the mesh module's own files, the tests and the benchmarks: the tables,
// the motion state and the projected points that the mesh keeps to itself.
// Other modules use mesh/mesh.h.
#pragma once
#include <cstdint>

// 128 + 127 × sin(2π i / 256), rounded: the sine of byte angle i at a scale
// of 127, offset by 128.
extern const uint8_t SineTable[256];

// The 64 grid points k = 8 × row + col, three bytes each (x, y, z), every
// coordinate stored plus 64.
extern const uint8_t MeshPoints[192];

extern uint8_t SpinAngle;        // spin about the vertical axis; +1 a frame
extern uint16_t WobblePhaseX;    // horizontal wobble phase; +3 a frame
extern uint16_t WobblePhaseY;    // vertical wobble phase; +1 a frame
extern int16_t MeshCentreX;      // screen column of the spin centre, 140 to 267
extern int16_t MeshCentreY;      // screen row of the spin centre, 80 to 111

// The screen positions of the 64 points in the current frame, unclipped.
extern int16_t ProjectedX[64];
extern int16_t ProjectedY[64];

constexpr uint8_t TiltAngle = 16;     // a sixteenth of a turn towards the viewer
constexpr int16_t ViewDistance = 120;

// One point spun by the angle with sine s and cosine c (scale 127), then
// tilted: u and w are the screen offsets before the perspective divide, d
// the divisor (never 0), v the spun depth-axis coordinate.
struct PointProjection {
  int16_t u;
  int16_t v;
  int16_t w;
  int16_t d;
};
PointProjection ProjectPoint(int16_t s, int16_t c, int16_t x, int16_t y, int16_t z);
