#include "mesh/mesh.h"

#include "glowline/glowline.h"
#include "mesh/mesh_state.h"

uint8_t SpinAngle;
uint16_t WobblePhaseX;
uint16_t WobblePhaseY;
int16_t MeshCentreX;
int16_t MeshCentreY;
int16_t ProjectedX[64];
int16_t ProjectedY[64];

constexpr int GridSide = 8;
constexpr int PointCount = GridSide * GridSide;
constexpr int CoordinateBias = 64;
constexpr int SineBias = 128;
constexpr uint8_t QuarterTurn = 64;
// The wobble keeps the centre in columns 140 to 267 and rows 80 to 111.
constexpr int WobbleLeft = 140;
constexpr int WobbleTop = 80;

void ZeroMeshState() {
  SpinAngle = 0;
  WobblePhaseX = 0;
  WobblePhaseY = 0;
  MeshCentreX = 0;
  MeshCentreY = 0;
  for (int k = 0; k < PointCount; ++k) {
    ProjectedX[k] = 0;
    ProjectedY[k] = 0;
  }
}

static int Sine(uint8_t angle) { return SineTable[angle] - SineBias; }

static int Cosine(uint8_t angle) { return Sine(static_cast<uint8_t>(angle + QuarterTurn)); }

void MoveMesh() {
  MeshCentreX = static_cast<int16_t>((SineTable[(WobblePhaseX >> 2) & 0xFF] >> 1) + WobbleLeft);
  MeshCentreY = static_cast<int16_t>((SineTable[(WobblePhaseY + QuarterTurn) & 0xFF] >> 3) + WobbleTop);
  WobblePhaseX = static_cast<uint16_t>(WobblePhaseX + 3);
  WobblePhaseY = static_cast<uint16_t>(WobblePhaseY + 1);
}

// Every product and sum fits 16 bits for the stored points, so int gives the
// 16-bit results; the shifts round toward minus infinity.
PointProjection ProjectPoint(int16_t s, int16_t c, int16_t x, int16_t y, int16_t z) {
  const int tiltSine = Sine(TiltAngle);
  const int tiltCosine = Cosine(TiltAngle);
  PointProjection p;
  p.u = static_cast<int16_t>((s * x + c * y) >> 1);
  p.v = static_cast<int16_t>((s * y - c * x) >> 7);
  p.w = static_cast<int16_t>((tiltSine * p.v + tiltCosine * z) >> 1);
  p.d = static_cast<int16_t>(((tiltSine * z - tiltCosine * p.v) >> 7) - ViewDistance);
  // A point at the viewer's distance would divide by zero.
  if (p.d == 0) p.d = 1;
  return p;
}

void ProjectMesh() {
  const int16_t s = static_cast<int16_t>(Sine(SpinAngle));
  const int16_t c = static_cast<int16_t>(Cosine(SpinAngle));
  for (int k = 0; k < PointCount; ++k) {
    const uint8_t* point = &MeshPoints[3 * k];
    const PointProjection p =
        ProjectPoint(s, c, static_cast<int16_t>(point[0] - CoordinateBias),
                     static_cast<int16_t>(point[1] - CoordinateBias), static_cast<int16_t>(point[2] - CoordinateBias));
    // The divisions truncate toward zero.
    ProjectedX[k] = static_cast<int16_t>(MeshCentreX + p.u / p.d);
    ProjectedY[k] = static_cast<int16_t>(MeshCentreY + p.w / p.d);
  }
  SpinAngle = static_cast<uint8_t>(SpinAngle + 1);
}

void DrawMesh() {
  for (int row = 0; row < GridSide; ++row) {
    for (int col = 0; col < GridSide - 1; ++col) {
      const int k = GridSide * row + col;
      GlowLine(ProjectedX[k], ProjectedY[k], ProjectedX[k + 1], ProjectedY[k + 1]);
    }
  }
  for (int row = 0; row < GridSide - 1; ++row) {
    for (int col = 0; col < GridSide; ++col) {
      const int k = GridSide * row + col;
      GlowLine(ProjectedX[k], ProjectedY[k], ProjectedX[k + GridSide], ProjectedY[k + GridSide]);
    }
  }
}
