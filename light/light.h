// Soft additive light spots: the flashes of the revealed letters and the row
// that fades out when a line ends. The start-up builds the tables once; the
// text module adds spots into DrawPage during the frames.
#pragma once
#include <cstdint>

// Fills the spot's tables; runs once at start-up, before the first AddLight.
void BuildLightTables();

// Adds the spot centred on pixel (x, y) at level 0 (nothing) to 63 (brightest)
// into DrawPage: it covers columns x − 16 to x + 15 and rows y − 16 to y + 15,
// and each lit pixel stops at 63 after its 8-bit sum. The part of the square
// outside the page is left out; levels beyond 0 to 63 count as 0 or 63.
void AddLight(int16_t x, int16_t y, int16_t level);

// Empties the tables, as at process start; called by ZeroIntroState.
void ZeroLightState();
