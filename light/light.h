// Soft additive light spots: the flashes of the revealed letters and the row
// that fades out when a line ends. The start-up builds the tables once; the
// text module adds spots into DrawPage during the frames.
#pragma once
#include <cstdint>

constexpr int16_t LightTableSide = 64;

// A radial spot centred on [32][32]; every entry depends only on its squared
// distance from the centre. Values 0 to 63.
extern uint8_t LightTable[LightTableSide][LightTableSide];
// [level][value] = level × value / 64, rounded down: a light value at a level.
extern uint8_t ScaleTable[LightTableSide][LightTableSide];

// Fills both tables; runs once at start-up, before the first AddLight.
void BuildLightTables();

// Adds the spot centred on pixel (x, y) at level 0 (nothing) to 63 (brightest)
// into DrawPage: it covers columns x − 16 to x + 15 and rows y − 16 to y + 15,
// and each lit pixel stops at 63 after its 8-bit sum. The part of the square
// outside the page is left out; levels beyond 0 to 63 count as 0 or 63.
void AddLight(int16_t x, int16_t y, int16_t level);

// Empties the tables, as at process start.
void ZeroLightState();
