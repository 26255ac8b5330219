#include "tests/page_view.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "screen/page.h"

bool SavePagePng(const std::string& path, const uint8_t* page, const Palette& palette, int scale) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  const int width = PageWidth * scale, height = PageHeight * scale;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(width * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t index = page[(y / scale) * PageWidth + x / scale];
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = WidenComponent(palette[index * 3 + c]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

std::string PageRegionText(const uint8_t* page, int x, int y, int width, int height) {
  std::string text;
  char cell[4];
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      std::snprintf(cell, sizeof cell, "%02X ", page[row * PageWidth + column]);
      text += cell;
    }
    text += '\n';
  }
  return text;
}
