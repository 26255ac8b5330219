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

static void WidenPageRow(SharpScale& scale, const uint32_t* pixels, int y) {
  const int width = scale.width;
  const uint32_t* source = pixels + y * PageWidth;
  uint32_t* row = scale.pageRows.data() + static_cast<size_t>(y) * width;
  for (int x = 0; x < width; ++x) {
    const ScaleStep step = scale.columns[x];
    row[x] = step.weight == 0 ? source[step.from] : Blend(source[step.from], source[step.from + 1], step.weight);
  }
}

static void WriteOutputRow(const SharpScale& scale, uint32_t* out, int pitch, int y) {
  const int width = scale.width;
  const ScaleStep step = scale.rows[y];
  const uint32_t* upper = scale.pageRows.data() + static_cast<size_t>(step.from) * width;
  uint32_t* target = out + static_cast<size_t>(y) * pitch;
  if (step.weight == 0) {
    std::memcpy(target, upper, width * sizeof *target);
    return;
  }
  const uint32_t* lower = upper + width;
  for (int x = 0; x < width; ++x) target[x] = Blend(upper[x], lower[x], step.weight);
}

void ScalePage(SharpScale& scale, const uint32_t* pixels, uint32_t* out, int pitch) {
  for (int y = 0; y < PageHeight; ++y) WidenPageRow(scale, pixels, y);
  for (int y = 0; y < scale.height; ++y) WriteOutputRow(scale, out, pitch, y);
}

RowBand OutputRowsShowing(const SharpScale& scale, RowBand pageRows) {
  RowBand shown{scale.height, 0};
  for (int y = 0; y < scale.height; ++y) {
    const ScaleStep step = scale.rows[y];
    const bool takes = step.from >= pageRows.first && step.from < pageRows.end;
    const bool blendsIn = step.weight != 0 && step.from + 1 >= pageRows.first && step.from + 1 < pageRows.end;
    if (!takes && !blendsIn) continue;
    if (shown.first > y) shown.first = y;
    shown.end = y + 1;
  }
  if (shown.end == 0) shown.first = 0;
  return shown;
}

RowBand ScalePageRows(SharpScale& scale, const uint32_t* pixels, uint32_t* out, int pitch, RowBand pageRows) {
  const RowBand shown = OutputRowsShowing(scale, pageRows);
  if (shown.first == shown.end) return shown;
  // Those output rows also read the page rows next to the band at its seams;
  // widened again here, they never depend on what an earlier call left.
  const int first = scale.rows[shown.first].from;
  const ScaleStep last = scale.rows[shown.end - 1];
  const int end = last.from + (last.weight != 0 ? 2 : 1);
  for (int y = first; y < end; ++y) WidenPageRow(scale, pixels, y);
  for (int y = shown.first; y < shown.end; ++y) WriteOutputRow(scale, out, pitch, y);
  return shown;
}
