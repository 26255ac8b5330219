#include "display/sharp_scale.h"

#include <cstring>

#include "screen/page.h"
#include "display/picture_fit.h"

std::vector<ScaleStep> PlanScaleSteps(int pageSize, int outputSize, int factor) {
  std::vector<ScaleStep> steps(outputSize);
  const long enlarged = static_cast<long>(pageSize) * factor;
  for (int o = 0; o < outputSize; ++o) {
    // The centre of output pixel o in enlarged pixels, less half a pixel:
    // ((2o + 1) × enlarged − output) / (2 × output), as whole part and rest.
    const long twice = (2L * o + 1) * enlarged - outputSize;
    const long at = twice < 0 ? 0 : twice / (2L * outputSize);
    const long rest = twice < 0 ? 0 : twice % (2L * outputSize);
    const long here = at / factor;
    const long next = at + 1 < enlarged ? (at + 1) / factor : here;
    steps[o].from = static_cast<uint16_t>(here);
    steps[o].weight = next == here ? 0 : static_cast<uint16_t>((rest * 256 + outputSize) / (2L * outputSize));
  }
  return steps;
}

void PlanSharpScale(SharpScale& scale, int width, int height) {
  const Upscale up = ChooseUpscale(width, height, 0, 0);
  scale.width = width;
  scale.height = height;
  scale.columns = PlanScaleSteps(PageWidth, width, up.x);
  scale.rows = PlanScaleSteps(PageHeight, height, up.y);
  scale.pageRows.assign(static_cast<size_t>(width) * PageHeight, 0);
}

// weight/256 of b and the rest of a, per 8-bit component, rounded; opaque.
static inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8) & 0xFF00FFu;
  const uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight + 0x008000u) >> 8) & 0x00FF00u;
  return 0xFF000000u | redBlue | green;
}

// Widens the columns `columns` of page row y into the scale's copy of that row.
static void WidenPageRow(SharpScale& scale, const uint32_t* pixels, int y, RowBand columns) {
  const uint32_t* source = pixels + y * PageWidth;
  uint32_t* row = scale.pageRows.data() + static_cast<size_t>(y) * scale.width;
  for (int x = columns.first; x < columns.end; ++x) {
    const ScaleStep step = scale.columns[x];
    row[x] = step.weight == 0 ? source[step.from] : Blend(source[step.from], source[step.from + 1], step.weight);
  }
}

static void WriteOutputRow(const SharpScale& scale, uint32_t* out, int pitch, int y, RowBand columns) {
  const ScaleStep step = scale.rows[y];
  const uint32_t* upper = scale.pageRows.data() + static_cast<size_t>(step.from) * scale.width;
  uint32_t* target = out + static_cast<size_t>(y) * pitch;
  if (step.weight == 0) {
    std::memcpy(target + columns.first, upper + columns.first, (columns.end - columns.first) * sizeof *target);
    return;
  }
  const uint32_t* lower = upper + scale.width;
  for (int x = columns.first; x < columns.end; ++x) target[x] = Blend(upper[x], lower[x], step.weight);
}

void ScalePage(SharpScale& scale, const uint32_t* pixels, uint32_t* out, int pitch) {
  const RowBand columns{0, scale.width};
  for (int y = 0; y < PageHeight; ++y) WidenPageRow(scale, pixels, y, columns);
  for (int y = 0; y < scale.height; ++y) WriteOutputRow(scale, out, pitch, y, columns);
}

// The output rows (or columns) whose steps take from or blend in any of `band`.
static RowBand StepsShowing(const std::vector<ScaleStep>& steps, RowBand band) {
  RowBand shown{static_cast<int>(steps.size()), 0};
  for (int o = 0; o < static_cast<int>(steps.size()); ++o) {
    const ScaleStep step = steps[o];
    const bool takes = step.from >= band.first && step.from < band.end;
    const bool blendsIn = step.weight != 0 && step.from + 1 >= band.first && step.from + 1 < band.end;
    if (!takes && !blendsIn) continue;
    if (shown.first > o) shown.first = o;
    shown.end = o + 1;
  }
  if (shown.end == 0) shown.first = 0;
  return shown;
}

PixelArea OutputAreaShowing(const SharpScale& scale, PixelArea pageArea) {
  const PixelArea shown{StepsShowing(scale.rows, pageArea.rows), StepsShowing(scale.columns, pageArea.columns)};
  if (shown.rows.first == shown.rows.end || shown.columns.first == shown.columns.end) {
    return PixelArea{{0, 0}, {0, 0}};
  }
  return shown;
}

PixelArea ScalePageArea(SharpScale& scale, const uint32_t* pixels, uint32_t* out, int pitch, PixelArea pageArea) {
  const PixelArea shown = OutputAreaShowing(scale, pageArea);
  if (shown.rows.first == shown.rows.end) return shown;
  // Those output rows also read the page rows next to the area at its seams;
  // widened again here, they never depend on what an earlier call left.
  const int first = scale.rows[shown.rows.first].from;
  const ScaleStep last = scale.rows[shown.rows.end - 1];
  const int end = last.from + (last.weight != 0 ? 2 : 1);
  for (int y = first; y < end; ++y) WidenPageRow(scale, pixels, y, shown.columns);
  for (int y = shown.rows.first; y < shown.rows.end; ++y) WriteOutputRow(scale, out, pitch, y, shown.columns);
  return shown;
}
