// What a stored text line may be: the limits the advert's lines are checked
// against when the program is built, and the storage the text module keeps
// them in.
#pragma once
#include <cstdint>

// Letter flashes decay over the first 29 positions only, so no line may be
// longer.
constexpr int16_t LongestTextLine = 29;
// Each line sits in a slot of this many bytes: its length and up to 255
// characters.
constexpr int16_t TextLineSlot = 256;
// The DOS program keeps code, data and stack in one 64 KiB segment; this many
// slots still fit there.
constexpr int16_t MostTextLines = 64;
