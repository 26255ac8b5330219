// The intro's three palette ramps, loaded once after the switch to mode 13h.
#pragma once

// Programs entries 0 to 95 through SetPalette: the backdrop ramp (0 to 31),
// the text and light ramp (32 to 63) and white (64 to 95). Entries 96 to 255
// keep the adapter's default.
void LoadPalette();
