// The glow line module: straight segments drawn as chains of small additive
// glows. The mesh draws its edges with it every frame.
#pragma once
#include <cstdint>

#include "screen/page.h"

// The page glows are added into: the screen after InitGlowLine, the draw page
// once the frame driver has pointed it there.
extern PageRef LineTarget;

// The module's start-up, run once by the frame driver before its own steps.
void InitGlowLine();

// Adds the glows of the segment from (x1, y1) to (x2, y2), start point first,
// into LineTarget. Horizontal, vertical and zero-length segments draw nothing.
// Glows centred off the page are skipped one by one; callers keep the end
// points within -8192 to 8191, though any value stays inside the page.
void GlowLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Puts the module's state back to zero, as at process start.
void ZeroGlowLineState();
