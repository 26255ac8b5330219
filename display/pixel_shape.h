// The shape of a pixel as the PC's display showed mode 13h: the 320 × 200
// picture filled a 4:3 screen, so every pixel was 1.2 times taller than wide.
// Every host and output that shows the picture at its true shape uses these.
#pragma once
#include "screen/page.h"

constexpr int PixelShapeWidth = 5;
constexpr int PixelShapeHeight = 6;

// The picture at that shape in the smallest whole units: 1600 × 1200, 4:3.
constexpr int ShapedPictureWidth = PageWidth * PixelShapeWidth;
constexpr int ShapedPictureHeight = PageHeight * PixelShapeHeight;
