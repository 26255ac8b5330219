#include "light/light.h"

#include "light/light_tables.h"
#include "main/pages.h"
#include "screen/page.h"

uint8_t LightTable[LightTableSide][LightTableSide];
uint8_t ScaleTable[LightTableSide][LightTableSide];

constexpr int16_t SpotCentre = 32;
constexpr int16_t SpotHalf = 16;     // the square reaches 16 pixels left and up, 15 right and down
constexpr int16_t SpotSide = 32;
constexpr uint8_t LightLimit = 63;

void ZeroLightState() {
  for (int16_t j = 0; j < LightTableSide; ++j) {
    for (int16_t k = 0; k < LightTableSide; ++k) {
      LightTable[j][k] = 0;
      ScaleTable[j][k] = 0;
    }
  }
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

  const int left = x - SpotHalf;
  const int top = y - SpotHalf;
  int firstColumn, lastColumn, firstRow, lastRow;
  ClipSpan(left, PageWidth, &firstColumn, &lastColumn);
  ClipSpan(top, PageHeight, &firstRow, &lastRow);

  const PageRef page = DrawPage;  // held apart: writes to the page cannot move it
  for (int r = firstRow; r < lastRow; ++r) {
    // The spot samples every other row and column of the table, so each pixel
    // takes the light at twice its distance from the centre. The row is
    // scaled first, by the product that ScaleTable holds, and then added in
    // one branch-free pass: both loops become vector code, where looking up
    // the scale sample by sample could not. A pixel under a zero sample is
    // written back unchanged.
    const uint8_t* lights = LightTable[2 * r];
    uint8_t added[SpotSide];
    for (int c = 0; c < SpotSide; ++c) added[c] = static_cast<uint8_t>((level * lights[2 * c]) >> 6);
    const int rowOffset = (top + r) * PageWidth + left;
    for (int c = firstColumn; c < lastColumn; ++c) {
      const uint8_t s = added[c];
      const int offset = rowOffset + c;
      const uint8_t pixel = PageGet(page, offset);
      const uint8_t sum = static_cast<uint8_t>(pixel + s);
      PagePut(page, offset, s == 0 ? pixel : sum < LightLimit ? sum : LightLimit);
    }
  }
}
