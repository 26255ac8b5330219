#include "tools/png_image.h"

#include <png.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "screen/page.h"
#include "tools/output_file.h"

// libpng reports failures through a callback that must not return; it jumps
// back to WritePng, which rethrows outside the library.
struct PngContext {
  const ByteSink* sink;
  std::exception_ptr sinkFailure;
  std::string message;
};

static void WriteBytes(png_structp png, png_bytep data, size_t size) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  try {
    (*context->sink)(data, size);
  } catch (...) {
    context->sinkFailure = std::current_exception();
  }
  // The jump out of libpng happens after the handler has ended.
  if (context->sinkFailure) png_error(png, "write failed");
}

static void FlushNothing(png_structp) {}

static void OnError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
  context->message = message;
  png_longjmp(png, 1);
}

static void OnWarning(png_structp, png_const_charp) {}

void WritePng(const ByteSink& sink, const uint8_t* pages, int count, const Palette& palette, PixelScale scale,
              int columns) {
  const int rows = (count + columns - 1) / columns;
  PngContext context{&sink, nullptr, ""};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
  if (png == nullptr) throw WriteError{"cannot start PNG encoding"};
  png_infop info = png_create_info_struct(png);
  // Everything the jump back may skip lives outside this frame.
  std::vector<uint8_t> row(static_cast<size_t>(scale.width) * static_cast<size_t>(columns));
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (context.sinkFailure) std::rethrow_exception(context.sinkFailure);
    throw WriteError{"PNG encoding failed: " + context.message};
  }
  png_set_write_fn(png, &context, WriteBytes, FlushNothing);
  png_set_IHDR(png, info, columns * scale.width, rows * scale.height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i].red = WidenComponent(palette[i * 3 + 0]);
    colours[i].green = WidenComponent(palette[i * 3 + 1]);
    colours[i].blue = WidenComponent(palette[i * 3 + 2]);
  }
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  for (int place = 0; place < rows; ++place) {
    for (int y = 0; y < scale.height; ++y) {
      for (int column = 0; column < columns; ++column) {
        uint8_t* out = row.data() + static_cast<size_t>(column) * static_cast<size_t>(scale.width);
        const int page = column * rows + place;
        if (page >= count) {
          std::fill(out, out + scale.width, 0);
          continue;
        }
        ScaleRow(scale, pages + static_cast<size_t>(page) * PageSize + scale.PageRow(y) * PageWidth, 0, scale.width, out);
      }
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}
