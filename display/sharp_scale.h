// Enlarges a page in true colour to any size on the processor, the way the
// desktop host's GPU path does it: the smallest whole-number nearest
// enlargement that covers the size, then a linear scale down to it. Every
// output pixel is the colour of one page pixel or, on the seam between two,
// a blend of both. For the desktop without a GPU, the Windows host's GDI
// drawing and the exporter's videos.
#pragma once
#include <cstdint>
#include <vector>

#include "display/true_colour.h"

struct ScaleStep {
  uint16_t from;    // page column or row
  uint16_t weight;  // share of the next column or row in 256ths; 0 on a pure pixel
};

// The step of every output pixel along one direction: a page size enlarged
// by a whole factor (page × factor ≥ output), then sampled at pixel centres.
std::vector<ScaleStep> PlanScaleSteps(int pageSize, int outputSize, int factor);

struct SharpScale {
  int width = 0, height = 0;
  std::vector<ScaleStep> columns, rows;
  std::vector<uint32_t> pageRows;  // every page row, already widened to `width`
};

// Prepares a scale of the 320 × 200 page to width × height.
void PlanSharpScale(SharpScale& scale, int width, int height);

// Scales 320 × 200 pixels to the planned size into out, rows `pitch` pixels apart.
void ScalePage(SharpScale& scale, const uint32_t* pixels, uint32_t* out, int pitch);

// The output rows and columns that show any pixel of `pageArea`: taken from
// one, or blending one in at a seam. Empty for an empty area.
PixelArea OutputAreaShowing(const SharpScale& scale, PixelArea pageArea);

// Scales only what changed: after the pixels in `pageArea` changed, writes
// the output area OutputAreaShowing gives exactly as ScalePage would, and
// nothing else. Returns that area.
PixelArea ScalePageArea(SharpScale& scale, const uint32_t* pixels, uint32_t* out, int pitch, PixelArea pageArea);
