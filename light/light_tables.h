// For the light module's own files and the tests: the two tables that give a
// spot its shape and its levels. Other modules use light/light.h.
#pragma once
#include <cstdint>

constexpr int16_t LightTableSide = 64;

// A radial spot centred on [32][32]; every entry depends only on its squared
// distance from the centre. Values 0 to 63.
extern uint8_t LightTable[LightTableSide][LightTableSide];
// [level][value] = level × value / 64, rounded down: a light value at a level.
extern uint8_t ScaleTable[LightTableSide][LightTableSide];
