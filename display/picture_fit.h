// Where a host with a window shows the 320 × 200 page in its output, and the
// whole-number enlargement that keeps the pixels crisp before the final
// smooth scale. Called by the desktop and Windows screens whenever the output
// size changes; the exporter's videos are scaled the same way.
#pragma once

// The window the hosts with a window open when switched out of full screen:
// 960 × 720 of picture area (or the largest 4:3 size below it that fits).
constexpr int FirstWindowWidth = 960;
constexpr int FirstWindowHeight = 720;

struct PictureRect {
  int x, y, width, height;
};

// The page at the 4:3 shape it had on a CRT (pixels 1.2 times taller than
// wide), as large as fits in the output, centred; the rest is black bars.
PictureRect FitPicture(int outputWidth, int outputHeight);

struct Upscale {
  int x, y;  // whole-number factors for columns and rows, at least 1
};

// The smallest whole-number enlargement at least as large as the picture in
// each direction, so that the smooth scale only ever shrinks it and blends
// at most one output pixel at each edge between page pixels. Kept within the
// renderer's texture limits (0 for none) and a memory budget.
Upscale ChooseUpscale(int pictureWidth, int pictureHeight, int maxTextureWidth, int maxTextureHeight);
