#include "tools/export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "main/intro.h"
#include "headless/headless.h"
#include "screen/page.h"
#include "text/cycle.h"
#include "tools/gif_animation.h"
#include "tools/output_file.h"
#include "tools/png_image.h"

bool ExportFrames(uint32_t first, uint32_t end, const FrameConsumer& consume, const KeepGoing& keepGoing) {
  ResetHeadlessScreen();
  PressEscapeInFrame(end - 1);
  // The show handler runs inside the core's frame, so failures are carried
  // out of it rather than thrown through the core.
  std::exception_ptr failure;
  bool stopped = false;
  SetShowHandler([&](uint32_t frame, const uint8_t* screen, const Palette& palette) {
    if (frame < first || failure || stopped) return;
    try {
      consume(frame, screen, palette);
      stopped = !keepGoing(frame - first + 1);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  StartIntro();
  while (!failure && !stopped && RunFrame()) {
  }
  ShutDownIntro();
  SetShowHandler(nullptr);
  if (failure) std::rethrow_exception(failure);
  return !stopped;
}

// The page enlarged, row after row.
static void WriteScaledPage(const ByteSink& sink, const uint8_t* page, PixelScale scale) {
  if (scale.width == PageWidth && scale.height == PageHeight) {
    sink(page, PageSize);
    return;
  }
  std::vector<uint8_t> row(static_cast<size_t>(scale.width));
  for (int y = 0; y < scale.height; ++y) {
    ScaleRow(scale, page + scale.PageRow(y) * PageWidth, 0, scale.width, row.data());
    sink(row.data(), row.size());
  }
}

static bool ExportGif(const ExportOptions& options, PixelScale scale, const KeepGoing& keepGoing) {
  OutputFile file(options.output);
  ByteSink sink = [&file](const uint8_t* data, size_t size) { file.Write(data, size); };
  std::optional<GifAnimation> gif;
  bool done = ExportFrames(
      options.first, options.end,
      [&](uint32_t, const uint8_t* page, const Palette& palette) {
        if (!gif) gif.emplace(sink, scale, FrameTiming{1, static_cast<uint32_t>(options.fps)}, palette);
        gif->AddFrame(page, palette);
      },
      keepGoing);
  if (!done) return false;
  gif->Finish();
  file.Publish();
  return true;
}

static bool ExportRaw(const ExportOptions& options, PixelScale scale, const KeepGoing& keepGoing) {
  if (options.output == "-") {
    ByteSink sink = [](const uint8_t* data, size_t size) { WriteToStream(stdout, "standard output", data, size); };
    bool done = ExportFrames(
        options.first, options.end,
        [&](uint32_t, const uint8_t* page, const Palette&) { WriteScaledPage(sink, page, scale); }, keepGoing);
    if (std::fflush(stdout) != 0) {
      throw WriteError{std::string("cannot write to standard output: ") + std::strerror(errno)};
    }
    return done;
  }
  OutputFile file(options.output);
  ByteSink sink = [&file](const uint8_t* data, size_t size) { file.Write(data, size); };
  bool done = ExportFrames(
      options.first, options.end,
      [&](uint32_t, const uint8_t* page, const Palette&) { WriteScaledPage(sink, page, scale); }, keepGoing);
  if (!done) return false;
  file.Publish();
  return true;
}

static bool ExportPng(const ExportOptions& options, PixelScale scale, const KeepGoing& keepGoing) {
  // Every file is finished under a temporary name first; only when all are
  // written do they take their names.
  std::vector<std::unique_ptr<OutputFile>> files;
  bool done = ExportFrames(
      options.first, options.end,
      [&](uint32_t frame, const uint8_t* page, const Palette& palette) {
        const std::string path = options.numbered ? NumberedName(*options.numbered, frame) : options.output;
        auto file = std::make_unique<OutputFile>(path);
        WritePng([&file](const uint8_t* data, size_t size) { file->Write(data, size); }, page, 1, palette,
                 scale);
        file->Finish();
        files.push_back(std::move(file));
      },
      keepGoing);
  if (!done) return false;
  for (auto& file : files) file->Publish();
  return true;
}

// Every line of the advert whole, one frame a line, stacked in the order the
// lines are shown.
static bool ExportSheet(const ExportOptions& options, PixelScale scale, const KeepGoing& keepGoing) {
  OutputFile file(options.output);
  std::vector<uint8_t> sheet;
  sheet.reserve(static_cast<size_t>(LinesInCycle) * PageSize);
  Palette palette{};
  uint32_t line = 0;
  bool done = ExportFrames(
      LineWholeFrame(0), LineWholeFrame(LinesInCycle - 1) + 1,
      [&](uint32_t frame, const uint8_t* page, const Palette& shown) {
        if (line == LinesInCycle || frame != LineWholeFrame(line)) return;
        sheet.insert(sheet.end(), page, page + PageSize);
        // The palette is loaded once at start-up: every band shares it.
        palette = shown;
        ++line;
      },
      keepGoing);
  if (!done) return false;
  WritePng([&file](const uint8_t* data, size_t size) { file.Write(data, size); }, sheet.data(),
           static_cast<int>(LinesInCycle), palette, scale);
  file.Publish();
  return true;
}

bool RunExport(const ExportOptions& options, const KeepGoing& keepGoing) {
  PixelScale scale = ScaleFor(options.scale, options.aspect);
  switch (options.format) {
    case ExportFormat::Gif:
      return ExportGif(options, scale, keepGoing);
    case ExportFormat::Png:
      return options.lines ? ExportSheet(options, scale, keepGoing) : ExportPng(options, scale, keepGoing);
    case ExportFormat::Raw:
      return ExportRaw(options, scale, keepGoing);
  }
  return false;
}
