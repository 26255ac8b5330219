#include "tools/export.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "advert_block/advert_block.h"
#include "converter/rebrand.h"
#include "headless/headless.h"
#include "main/intro.h"
#include "screen/page.h"
#include "text/cycle.h"
#include "display/sharp_scale.h"
#include "display/true_colour.h"
#include "tools/export_formats.h"
#include "tools/gif_animation.h"
#include "tools/output_file.h"
#include "tools/png_image.h"
#include "tools/video_file.h"
#include "tools/webp_animation.h"

bool ExportFrames(uint32_t first, uint32_t end, const FrameConsumer& consume, const KeepGoing& keepGoing,
                  FrameAdvance advance) {
  ResetHeadlessScreen();
  // The run ends with the last frame handed over.
  const uint64_t count = (uint64_t{end - first} * advance.output + advance.intro - 1) / advance.intro;
  PressEscapeInFrame(static_cast<uint32_t>(first + (count - 1) * advance.intro / advance.output));
  // The show handler runs inside the core's frame, so failures are carried
  // out of it rather than thrown through the core.
  std::exception_ptr failure;
  bool stopped = false;
  uint32_t handed = 0;  // output frames so far
  uint64_t next = first;  // the intro frame of the next output frame
  SetShowHandler([&](uint32_t frame, const uint8_t* screen, const Palette& palette) {
    if (failure || stopped) return;
    // Frames before the first asked for, and between those picked, are
    // asked too: a stop must not wait for the next frame written.
    if (frame != next) {
      stopped = !keepGoing(handed);
      return;
    }
    try {
      // An output frame rate above the intro's shows a frame more than once.
      while (next == frame && next < end) {
        consume(frame, screen, palette);
        ++handed;
        next = first + uint64_t{handed} * advance.intro / advance.output;
        stopped = !keepGoing(handed);
        if (stopped) break;
      }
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

// What the export has done so far, for the progress line, which also tells
// whether to go on: asked between frames and between the pieces of a frame,
// so that a stop lands soon even within a frame of many million pixels.
// Thrown where the file has grown past the bytes allowed.
struct OverBudget {};

class Tally {
 public:
  Tally(const ExportProgress& progress, uint64_t budget) : progress_(progress), budget_(budget) {}
  // Bytes handed to `write`, counted. Throws Stopped and OverBudget.
  ByteSink Into(ByteSink write) {
    return [this, write = std::move(write)](const uint8_t* data, size_t size) {
      write(data, size);
      SetBytes(bytes_ + size);
      if (!progress_(frames_, bytes_)) throw Stopped{};
    };
  }
  KeepGoing Frames() {
    return [this](uint32_t framesDone) {
      frames_ = framesDone;
      return progress_(framesDone, bytes_);
    };
  }
  // For writers that count their own bytes. Throws OverBudget.
  void SetBytes(uint64_t bytes) {
    bytes_ = bytes;
    if (budget_ != 0 && bytes_ > budget_) throw OverBudget{};
  }

 private:
  const ExportProgress& progress_;
  uint64_t budget_;
  uint32_t frames_ = 0;
  uint64_t bytes_ = 0;
};

static ByteSink Into(OutputFile& file) {
  return [&file](const uint8_t* data, size_t size) { file.Write(data, size); };
}

static bool ExportGif(const ExportOptions& options, const ExportProgress& progress) {
  OutputFile file(options.output);
  Tally tally(progress, options.maxBytes);
  ByteSink sink = tally.Into(Into(file));
  std::optional<GifAnimation> gif;
  bool done = ExportFrames(
      options.first, options.end,
      [&](uint32_t, const uint8_t* page, const Palette& palette) {
        if (!gif) gif.emplace(sink, options.size, options.timing, palette);
        gif->AddFrame(page, palette);
      },
      tally.Frames(), options.advance);
  if (!done) return false;
  gif->Finish();
  file.Publish();
  return true;
}

static bool ExportWebp(const ExportOptions& options, const ExportProgress& progress) {
  OutputFile file(options.output);
  // The encoder keeps everything until it is finished: no size before.
  Tally tally(progress, options.maxBytes);
  WebpAnimation webp(tally.Into(Into(file)), options.size, options.timing);
  bool done = ExportFrames(
      options.first, options.end,
      [&](uint32_t, const uint8_t* page, const Palette& palette) { webp.AddFrame(page, palette); }, tally.Frames(),
      options.advance);
  if (!done) return false;
  webp.Finish();
  file.Publish();
  return true;
}

static bool ExportVideo(const ExportOptions& options, const ExportProgress& progress) {
  OutputFile file(options.output);
  const FormatRow& row = RowOf(options.format);
  const int width = options.size.width, height = options.size.height;
  VideoFile video(file.Descriptor(), file.Direct(), file.Path(), row.codec, width, height, options.timing,
                  options.bitRate);
  // The archive keeps every pixel's colour exact, each page pixel repeated;
  // the videos for watching are scaled as the desktop shows the picture.
  const bool exact = row.exact;
  SharpScale sharp;
  if (!exact) PlanSharpScale(sharp, width, height);
  std::vector<uint32_t> colours(256), page32(PageSize), picture(static_cast<size_t>(width) * height);
  std::vector<uint8_t> scaledRow(static_cast<size_t>(width));
  Tally tally(progress, options.maxBytes);
  bool done = ExportFrames(
      options.first, options.end,
      [&](uint32_t, const uint8_t* page, const Palette& palette) {
        BuildTrueColourTable(palette.data(), PixelOrder::Argb, colours.data());
        if (exact) {
          ScalePageToColours(options.size, page, colours.data(), picture.data(), width, scaledRow.data());
        } else {
          ConvertPage(page, colours.data(), page32.data());
          ScalePage(sharp, page32.data(), picture.data(), width);
        }
        video.AddFrame(picture.data());
        tally.SetBytes(video.BytesWritten());
      },
      tally.Frames(), options.advance);
  if (!done) return false;
  video.Finish();
  // Moving the index to the front may add a little.
  tally.SetBytes(file.Size());
  file.Publish();
  return true;
}

static bool ExportRaw(const ExportOptions& options, const ExportProgress& progress) {
  Tally tally(progress, options.maxBytes);
  auto writePages = [&](ByteSink write) {
    const ByteSink sink = tally.Into(std::move(write));
    return ExportFrames(
        options.first, options.end,
        [&](uint32_t, const uint8_t* page, const Palette&) { WriteScaledPage(sink, page, options.size); },
        tally.Frames(), options.advance);
  };
  if (options.output == "-") {
    bool done = writePages([](const uint8_t* data, size_t size) { WriteToStream(stdout, "standard output", data, size); });
    if (std::fflush(stdout) != 0) {
      throw WriteError{std::string("cannot write to standard output: ") + std::strerror(errno)};
    }
    return done;
  }
  OutputFile file(options.output);
  if (!writePages(Into(file))) return false;
  file.Publish();
  return true;
}

// Every file of a sequence stays open until all are written (an unnamed
// file is kept only by its descriptor): as many descriptors as the system
// allows the process, or a refusal before anything is written.
static void AllowOpenFiles(const ExportOptions& options) {
  constexpr uint64_t Spare = 64;  // for the libraries and the intro
  const uint64_t wanted = uint64_t{OutputFrameCount(options)} + Spare;
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) {
    throw WriteError{"cannot write '" + options.output + "': its " + std::to_string(OutputFrameCount(options)) +
                     " files are kept open until all are written, and this system allows " +
                     std::to_string(limit.rlim_max) + " open files: write the frames in parts with --frames"};
  }
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_NOFILE, &limit);
}

static bool ExportPng(const ExportOptions& options, const ExportProgress& progress) {
  // Every file is finished unnamed first; only when all are written and made
  // durable (once for them all) do they take their names.
  if (options.numbered) AllowOpenFiles(options);
  std::vector<std::unique_ptr<OutputFile>> files;
  Tally tally(progress, options.maxBytes);
  bool done = ExportFrames(
      options.first, options.end,
      [&](uint32_t frame, const uint8_t* page, const Palette& palette) {
        const std::string path = options.numbered ? NumberedName(*options.numbered, frame) : options.output;
        auto file = std::make_unique<OutputFile>(path);
        WritePng(tally.Into(Into(*file)), page, 1, palette, options.size);
        file->Finish(false);
        files.push_back(std::move(file));
      },
      tally.Frames(), options.advance);
  if (!done) return false;
  std::vector<OutputFile*> all;
  for (auto& file : files) all.push_back(file.get());
  OutputFile::SyncTogether(all);
  for (auto& file : files) file->Publish();
  return true;
}

static bool ExportSheet(const ExportOptions& options, const ExportProgress& progress);

static bool ExportPngs(const ExportOptions& options, const ExportProgress& progress) {
  return options.lines ? ExportSheet(options, progress) : ExportPng(options, progress);
}

// Every line of the advert whole, one frame a line, one under another in the
// order the lines are shown, in columns for a long advert.
static bool ExportSheet(const ExportOptions& options, const ExportProgress& progress) {
  OutputFile file(options.output);
  std::vector<uint8_t> sheet;
  sheet.reserve(static_cast<size_t>(LinesInCycle()) * PageSize);
  Palette palette{};
  uint32_t line = 0;
  Tally tally(progress, options.maxBytes);
  bool done = ExportFrames(
      LineWholeFrame(0), LineWholeFrame(LinesInCycle() - 1) + 1,
      [&](uint32_t frame, const uint8_t* page, const Palette& shown) {
        if (line == LinesInCycle() || frame != LineWholeFrame(line)) return;
        sheet.insert(sheet.end(), page, page + PageSize);
        // The palette is loaded once at start-up: every band shares it.
        palette = shown;
        ++line;
      },
      tally.Frames());
  if (!done) return false;
  const int lines = static_cast<int>(LinesInCycle());
  WritePng(tally.Into(Into(file)), sheet.data(), lines, palette, options.size, LayOutSheet(lines, options.size).columns);
  file.Publish();
  return true;
}

// Every file the export will write, checked before the first is begun, so
// that nothing is replaced when one of them cannot be.
static void CheckTargets(const ExportOptions& options) {
  if (options.output == "-") return;
  if (!options.numbered) {
    CheckTarget(options.output);
    return;
  }
  const uint32_t count = OutputFrameCount(options);
  for (uint32_t k = 0; k < count; ++k) CheckTarget(NumberedName(*options.numbered, IntroFrameOf(options, k)));
}

// The program the exporter carries, with the advert in the exporter's room.
static bool ExportProgram(const ExportOptions& options, const ExportProgress&) {
  const FormatRow& row = RowOf(options.format);
  std::vector<uint8_t> program = EmbeddedProgramBytes(row.carried);
  if (program.empty()) throw NotBuilt{std::string("this build has no ") + row.name + " to write: its part was not built"};
  const std::vector<uint8_t> block(AdvertRoom, AdvertRoom + AdvertRoomSize);
  const std::string error = RebrandProgram(program, block);
  if (!error.empty()) throw WriteError{"cannot write '" + options.output + "': the program carried is unusable: " + error};
  OutputFile file(options.output);
  file.Write(program.data(), program.size());
  file.Publish();
  return true;
}

// Sizes a side: 8192 is the most the video encoders' levels take; GIF's
// coder keeps a frame whole in memory several times over and compresses it
// in one piece, so 8192 (a few hundred MB, seconds a frame) is its most too;
// 16383 is WebP's own limit; PNG readers (libpng among them) refuse more than
// a million rows or columns, and PNG and raw pages are written row by row.
static const FormatRow Rows[] = {
    {.format = ExportFormat::Gif, .name = "GIF", .extensions = {".gif"},
     .usage = "animated GIF, looping: every second frame at 35 a second", .size = {640, 480},
     .largest = {8192, 8192}, .timing = true, .step = 2, .highestRate = 50,
     .rateLimit = "its delays are whole centiseconds and browsers play delays below 2 as 10, so 50 frames a "
                  "second is the most (the default takes every second frame at 35)",
     .byteBudget = true, .write = ExportGif},
    {.format = ExportFormat::Webp, .name = "WebP", .extensions = {".webp"},
     .usage = "animated lossless WebP, looping: 70 frames a second", .size = {640, 480}, .largest = {16383, 16383},
     .timing = true, .byteBudget = true, .write = ExportWebp},
    {.format = ExportFormat::Mp4, .name = "MP4", .extensions = {".mp4"},
     .usage = "H.264 video (plays in browsers and on video sites): 70 a second", .size = {1440, 1080},
     .largest = {8192, 8192}, .timing = true, .evenSize = true, .byteBudget = true, .codec = VideoCodec::H264,
     .exact = false, .write = ExportVideo},
    {.format = ExportFormat::Webm, .name = "WebM", .extensions = {".webm"}, .usage = "VP9 video: 70 a second",
     .size = {1440, 1080}, .largest = {8192, 8192}, .timing = true, .evenSize = true, .byteBudget = true,
     .codec = VideoCodec::Vp9, .exact = false, .write = ExportVideo},
    {.format = ExportFormat::Mkv, .name = "MKV", .extensions = {".mkv"},
     .usage = "lossless FFV1 video, exact pixels for archives: 70 a second", .size = {}, .largest = {8192, 8192},
     .timing = true, .codec = VideoCodec::Ffv1, .write = ExportVideo},
    {.format = ExportFormat::Png, .name = "PNG", .extensions = {".png"},
     .usage = "one frame (choose it with --frame N)", .size = {640, 480}, .largest = {1000000, 1000000},
     .numbered = true, .write = ExportPngs},
    {.format = ExportFormat::Raw, .name = "raw pages", .extensions = {".raw"},
     .usage = "the pages back to back, one byte a pixel (- is standard output)", .shown = "NAME.raw, -",
     .size = {}, .largest = {65535, 65535}, .write = ExportRaw},
    {.format = ExportFormat::DosProgram, .name = "KETTLE.COM", .extensions = {".com"},
     .usage = "KETTLE.COM, the intro for DOS, carrying the advert", .size = {}, .largest = {}, .program = true,
     .carried = EmbeddedProgram::Dos, .write = ExportProgram},
    {.format = ExportFormat::WindowsProgram, .name = "kettlebarn.exe", .extensions = {".exe"},
     .usage = "kettlebarn.exe, the intro for Windows, carrying the advert", .size = {}, .largest = {}, .program = true,
     .carried = EmbeddedProgram::Windows, .write = ExportProgram},
    {.format = ExportFormat::WindowsProgram, .name = "kettlebarn.exe", .extensions = {".scr"},
     .usage = "the same program as Windows' screensaver", .size = {}, .largest = {}, .program = true,
     .carried = EmbeddedProgram::Windows, .write = ExportProgram},
    {.format = ExportFormat::WebPage, .name = "the web page", .extensions = {".html", ".htm"},
     .usage = "the intro's web page, carrying the advert", .size = {}, .largest = {}, .program = true,
     .carried = EmbeddedProgram::WebPage, .write = ExportProgram},
};

const FormatRow* FormatRows(size_t* count) {
  *count = sizeof Rows / sizeof Rows[0];
  return Rows;
}

const FormatRow& RowOf(ExportFormat format) {
  for (const FormatRow& row : Rows) {
    if (row.format == format) return row;
  }
  return Rows[0];
}

const FormatRow* RowNamedBy(const std::string& output) {
  const size_t slash = output.find_last_of('/');
  const size_t dot = output.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  std::string extension = output.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const FormatRow& row : Rows) {
    for (const char* known : row.extensions) {
      if (known != nullptr && extension == known) return &row;
    }
  }
  return nullptr;
}

// The choices tried within a byte budget, best first: the size and rate
// asked for, then fewer frames a second, then smaller pictures at up to two
// even rates below, every rate 70/k so that nothing judders.
static std::vector<ExportOptions> Choices(const ExportOptions& options) {
  std::vector<ExportOptions> choices{options};
  const FormatRow& row = RowOf(options.format);
  const uint32_t step = (options.advance.intro + options.advance.output - 1) / options.advance.output;
  static const struct {
    int times, over;
  } Scales[] = {{1, 1}, {7, 8}, {3, 4}, {5, 8}, {1, 2}, {3, 8}, {1, 4}};
  for (uint32_t i = 0; i < sizeof Scales / sizeof Scales[0]; ++i) {
    for (uint32_t slower = 0; slower < 2; ++slower) {
      ExportOptions choice = options;
      const uint32_t k = step + (i == 0 ? 0 : 1) + slower;
      choice.advance = {k, 1};
      choice.timing = {k, IntroFramesPerSecond};
      auto side = [&](int length) {
        int scaled = std::max(1, length * Scales[i].times / Scales[i].over);
        return row.evenSize ? std::max(2, scaled & ~1) : scaled;
      };
      choice.size = {side(options.size.width), side(options.size.height)};
      const ExportOptions& last = choices.back();
      if (choice.size.width != last.size.width || choice.size.height != last.size.height ||
          choice.advance.intro * last.advance.output != last.advance.intro * choice.advance.output) {
        choices.push_back(choice);
      }
    }
  }
  return choices;
}

static std::string Described(const ExportOptions& options) {
  std::string text = std::to_string(options.size.width) + "x" + std::to_string(options.size.height) + " at " +
                     RateText(options.timing) + " frames a second";
  if (options.bitRate != 0) text += ", " + std::to_string((options.bitRate + 500) / 1000) + " kbit/s";
  return text;
}

static uint64_t FileSize(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

// Tries the choices in turn until one fits; a video first at its usual
// constant quality, then at the bit rate the bytes allow over the time it
// plays, on the largest picture that leaves enough bits for each pixel.
static bool ExportWithin(const ExportOptions& options, const ExportProgress& progress, std::string* chosen) {
  if (IsDirectTarget(options.output)) {
    throw WriteError{"cannot write '" + options.output + "' within --max-bytes: a FIFO or device cannot take tries"};
  }
  const FormatRow& row = RowOf(options.format);
  std::vector<ExportOptions> tries = Choices(options);
  if (!row.exact) {
    // Bits for each pixel of each frame below which the picture breaks up.
    constexpr double FewestBitsAPixel = 0.01;
    std::vector<ExportOptions> rated{tries.front()};
    const size_t best = tries.size();
    size_t first = best;
    for (size_t i = 0; i < tries.size(); ++i) {
      const ExportOptions& choice = tries[i];
      const double seconds = static_cast<double>(OutputFrameCount(choice)) * choice.timing.seconds / choice.timing.frames;
      const double bits = static_cast<double>(options.maxBytes) * 8 * 0.97;
      const double rate = bits / seconds;
      const double perPixel = rate / (static_cast<double>(choice.size.width) * choice.size.height *
                                      choice.timing.frames / choice.timing.seconds);
      if (perPixel >= FewestBitsAPixel || i + 1 == tries.size()) {
        first = i;
        break;
      }
    }
    ExportOptions choice = tries[first];
    const double seconds = static_cast<double>(OutputFrameCount(choice)) * choice.timing.seconds / choice.timing.frames;
    double rate = static_cast<double>(options.maxBytes) * 8 * 0.97 / seconds;
    for (int attempt = 0; attempt < 3; ++attempt, rate *= 0.85) {
      choice.bitRate = static_cast<uint32_t>(std::min(rate, 4.0e9));
      rated.push_back(choice);
    }
    tries = rated;
  }
  for (const ExportOptions& choice : tries) {
    try {
      if (!row.write(choice, progress)) return false;
      if (chosen != nullptr) {
        *chosen = "'" + options.output + "': " + Described(choice) + ", " + std::to_string(FileSize(options.output)) +
                  " bytes (at most " + std::to_string(options.maxBytes) + ")";
      }
      return true;
    } catch (const OverBudget&) {
    }
  }
  throw WriteError{"cannot make '" + options.output + "' fit in " + std::to_string(options.maxBytes) +
                   " bytes: even " + Described(tries.back()) + " comes to more; allow more bytes or fewer frames"};
}

bool RunExport(const ExportOptions& options, const ExportProgress& progress, std::string* chosen) {
  CheckTargets(options);
  if (options.maxBytes != 0) return ExportWithin(options, progress, chosen);
  return RowOf(options.format).write(options, progress);
}
