#include "light/light.h"

#include "light/light_tables.h"
#include "pages/pages.h"
#include "screen/page.h"

uint8_t LightTable[LightTableSide][LightTableSide];
uint8_t ScaleTable[LightTableSide][LightTableSide];

constexpr int16_t SpotCentre = 32;
constexpr int16_t SpotHalf = 16;     // the square reaches 16 pixels left and up, 15 right and down
constexpr int16_t SpotSide = 32;
constexpr uint8_t LightLimit = 63;

// [level][|dy|]: how far the lit samples of the spot's row dy reach from its
// centre column, counting the centre: dx from −(n − 1) to n − 1 is lit, 0 for
// none. Derived from both tables, so that a row is added as one run of lit
// samples and the zero samples around it cost nothing.
static uint8_t LitReach[LightTableSide][SpotHalf + 1];

// [level][r][c]: what the spot adds at row r and column c of its square,
// ScaleTable[level][LightTable[2r][2c]], for every level where the program
// has room for them: a row is then one pass of additions that compilers turn
// into vector code. Where it has not (the DOS program's one segment), the
// page layer scales each lit sample through the level's row of ScaleTable as
// it adds it.
static uint8_t ScaledSpots[RoomForScaledSpots ? LightTableSide : 1][SpotSide][SpotSide];

static void ZeroScaledSpots() {
  if constexpr (RoomForScaledSpots) {
    for (int16_t level = 0; level < LightTableSide; ++level) {
      for (int16_t r = 0; r < SpotSide; ++r) {
        for (int16_t c = 0; c < SpotSide; ++c) ScaledSpots[level][r][c] = 0;
      }
    }
  }
}

static void BuildScaledSpots() {
  if constexpr (RoomForScaledSpots) {
    for (int16_t level = 0; level < LightTableSide; ++level) {
      for (int16_t r = 0; r < SpotSide; ++r) {
        for (int16_t c = 0; c < SpotSide; ++c) ScaledSpots[level][r][c] = ScaleTable[level][LightTable[2 * r][2 * c]];
      }
    }
  }
}

// Inlined into both of its calls, so that a row costs no call.
[[gnu::always_inline]] static inline void AddSpotRow(PageRef page, int rowOffset, int16_t level, int r, int reach,
                                                     int first, int last) {
  if constexpr (RoomForScaledSpots) {
    PageAddLight(page, rowOffset + first, &ScaledSpots[level][r][first], last - first, LightLimit);
  } else {
    if (first < SpotHalf - reach + 1) first = SpotHalf - reach + 1;
    if (last > SpotHalf + reach) last = SpotHalf + reach;
    if (first >= last) return;
    PageAddScaledLight(page, rowOffset + first, &LightTable[2 * r][2 * first], ScaleTable[level], last - first,
                       LightLimit);
  }
}

void ZeroLightState() {
  for (int16_t j = 0; j < LightTableSide; ++j) {
    for (int16_t k = 0; k < LightTableSide; ++k) {
      LightTable[j][k] = 0;
      ScaleTable[j][k] = 0;
    }
    for (int16_t dy = 0; dy <= SpotHalf; ++dy) LitReach[j][dy] = 0;
  }
  ZeroScaledSpots();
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

// The spot's light falls off with the distance and the scale rises with the
// light, so each row's lit samples form one run, the same on both sides of
// the centre column.
static void FindLitReaches() {
  for (int16_t level = 0; level < LightTableSide; ++level) {
    for (int16_t dy = 0; dy <= SpotHalf; ++dy) {
      const uint8_t* lights = LightTable[SpotCentre - 2 * dy];
      uint8_t reach = 0;
      while (reach < SpotHalf && ScaleTable[level][lights[SpotCentre + 2 * reach]] != 0) ++reach;
      LitReach[level][dy] = reach;
    }
  }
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
  FindLitReaches();
  BuildScaledSpots();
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
  if (LitReach[level][0] == 0) return;  // not even the centre is lit

  const int left = x - SpotHalf;
  const int top = y - SpotHalf;
  int firstColumn, lastColumn, firstRow, lastRow;
  ClipSpan(left, PageWidth, &firstColumn, &lastColumn);
  ClipSpan(top, PageHeight, &firstRow, &lastRow);
  if (firstColumn >= lastColumn || firstRow >= lastRow) return;  // wholly off the page

  // The spot samples every other row and column of the table, so each pixel
  // takes the light at twice its distance from the centre. A square wholly on
  // the page, as every spot of the intro, has rows of a known width.
  const PageRef page = DrawPage;  // held apart: writes to the page cannot move it
  const bool wholeRows = firstColumn == 0 && lastColumn == SpotSide;
  const uint8_t* reaches = LitReach[level];
  int rowOffset = (top + firstRow) * PageWidth + left;
  for (int r = firstRow; r < lastRow; ++r, rowOffset += PageWidth) {
    const int reach = reaches[r < SpotHalf ? SpotHalf - r : r - SpotHalf];
    if (reach == 0) continue;
    if (wholeRows) {
      AddSpotRow(page, rowOffset, level, r, reach, 0, SpotSide);
    } else {
      AddSpotRow(page, rowOffset, level, r, reach, firstColumn, lastColumn);
    }
  }
}
