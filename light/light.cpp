#include "light/light.h"

#include "main/intro.h"
#include "screen/page.h"

uint8_t LightTable[LightTableSide][LightTableSide];
uint8_t ScaleTable[LightTableSide][LightTableSide];

constexpr int16_t SpotCentre = 32;
constexpr int16_t SpotHalf = 16;     // the square reaches 16 pixels left and up, 15 right and down
constexpr int16_t SpotSide = 32;
constexpr uint8_t LightLimit = 63;

// The spot as the last level asked for adds it, sample by sample: the fading
// row adds the same level at every position, so it is looked up once a frame.
// Level 0 adds nothing, which is what the zeroed state holds.
static uint8_t SpotAtLevel[SpotSide][SpotSide];
static int16_t SpotLevel;

static void ZeroSpotAtLevel() {
  for (int16_t r = 0; r < SpotSide; ++r) {
    for (int16_t c = 0; c < SpotSide; ++c) SpotAtLevel[r][c] = 0;
  }
  SpotLevel = 0;
}

void ZeroLightState() {
  for (int16_t j = 0; j < LightTableSide; ++j) {
    for (int16_t k = 0; k < LightTableSide; ++k) {
      LightTable[j][k] = 0;
      ScaleTable[j][k] = 0;
    }
  }
  ZeroSpotAtLevel();
}

// A saturated core with a steep shoulder, plus a faint wide halo.
static uint8_t LightAtSquaredDistance(uint16_t r2) {
  int16_t core = static_cast<int16_t>(63 - (r2 >> 1));
  if (core < 0) core = 0;
  int16_t halo = static_cast<int16_t>(16 - (r2 >> 6));
  if (halo < 0) halo = 0;
  const int16_t v = static_cast<int16_t>(core + halo);
  return static_cast<uint8_t>(v > 63 ? 63 : v);
}

void BuildLightTables() {
  for (int16_t j = 0; j < LightTableSide; ++j) {
    for (int16_t k = 0; k < LightTableSide; ++k) {
      const int16_t dj = static_cast<int16_t>(SpotCentre - j);
      const int16_t dk = static_cast<int16_t>(SpotCentre - k);
      LightTable[j][k] = LightAtSquaredDistance(static_cast<uint16_t>(dj * dj + dk * dk));
    }
  }
  for (int16_t level = 0; level < LightTableSide; ++level) {
    for (int16_t value = 0; value < LightTableSide; ++value) {
      ScaleTable[level][value] = static_cast<uint8_t>((level * value) >> 6);
    }
  }
  ZeroSpotAtLevel();
}

// The spot samples every other row and column of the table, so each pixel
// takes the light at twice its distance from the centre. Table rows 32 − k
// and 32 + k are alike (the light depends on the distance alone), so the
// rows below the centre are copies of those above it.
static void ScaleSpot(int16_t level) {
  const uint8_t* scale = ScaleTable[level];
  for (int16_t r = 0; r <= SpotHalf; ++r) {
    const uint8_t* lights = LightTable[2 * r];
    for (int16_t c = 0; c < SpotSide; ++c) SpotAtLevel[r][c] = scale[lights[2 * c]];
  }
  for (int16_t r = SpotHalf + 1; r < SpotSide; ++r) {
    for (int16_t c = 0; c < SpotSide; ++c) SpotAtLevel[r][c] = SpotAtLevel[SpotSide - r][c];
  }
  SpotLevel = level;
}

// Adds one row of samples from `offset` on. A sample of 0 leaves its pixel as
// it was, even above 63; the others add and stop at 63. Written without
// branches, so that the compiler can add many pixels at once; the clipped row
// never runs past the page, and saying so lets it see that no offset wraps.
static void AddLightRow(PageRef page, uint16_t offset, const uint8_t* samples, int count) {
  if (offset >= PageSize || count > SpotSide) return;
  for (int i = 0; i < count; ++i) {
    const uint16_t at = static_cast<uint16_t>(offset + i);
    const uint8_t pixel = PageGet(page, at);
    const uint8_t sum = static_cast<uint8_t>(pixel + samples[i]);
    const uint8_t lit = sum < LightLimit ? sum : LightLimit;
    PagePut(page, at, samples[i] == 0 ? pixel : lit);
  }
}

// The first and one-past-last index of the square's 32 rows (or columns) that
// fall inside 0 to extent − 1, for a square starting at `start`.
static void ClipSpan(int start, int extent, int* first, int* last) {
  *first = start < 0 ? -start : 0;
  *last = start + SpotSide > extent ? extent - start : SpotSide;
}

void AddLight(int16_t x, int16_t y, int16_t level) {
  if (level < 0) level = 0;
  if (level > LightLimit) level = LightLimit;
  if (level != SpotLevel) ScaleSpot(level);

  const int left = x - SpotHalf;
  const int top = y - SpotHalf;
  int firstColumn, lastColumn, firstRow, lastRow;
  ClipSpan(left, PageWidth, &firstColumn, &lastColumn);
  ClipSpan(top, PageHeight, &firstRow, &lastRow);

  const PageRef page = DrawPage;
  for (int r = firstRow; r < lastRow; ++r) {
    const uint16_t offset = static_cast<uint16_t>((top + r) * PageWidth + left + firstColumn);
    AddLightRow(page, offset, SpotAtLevel[r] + firstColumn, lastColumn - firstColumn);
  }
}
