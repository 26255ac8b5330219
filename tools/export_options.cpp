#include "tools/export_options.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "screen/page.h"
#include "text/cycle.h"
#include "tools/export_formats.h"
#include "tools/pixel_scale.h"

// Frame numbers beyond this are refused rather than run for days.
constexpr uint32_t HighestFrame = 100000000;
constexpr uint32_t HighestRate = 1000;
constexpr uint32_t HighestStep = 1000;
constexpr int HighestFieldWidth = 20;
constexpr uint64_t MostBytes = 1000000000000;

// The places a board posts to and what each takes, as they published it
// (read 2026-12-13; where sources differ, the stricter figure; the README
// lists them): X video at most 60 frames a second (one source says 40) and
// 1280 × 1024; Mastodon 120 a second and, on the servers that keep the
// older default, 40 MB; Discord 10 MB for accounts without a subscription;
// YouTube's common rates end at 60; Instagram 23 to 60 a second and 300 MB
// (one source says 1 GB); Facebook pages 30 a second; forum software such as
// Discourse 4 MB (phpBB's default is 256 KiB: give --max-bytes 256Ki there).
// Every rate is 70/k, every k-th intro frame, so that nothing judders.
static const Place PlaceRows[] = {
    {"x", ExportFormat::Mp4, {1280, 960}, 2, 512000000},
    {"mastodon", ExportFormat::Mp4, {1440, 1080}, 1, 40000000},
    {"discord", ExportFormat::Gif, {640, 480}, 2, 10000000},
    {"youtube", ExportFormat::Mp4, {1440, 1080}, 2, 0},
    {"instagram", ExportFormat::Mp4, {1440, 1080}, 2, 300000000},
    {"facebook", ExportFormat::Mp4, {1280, 960}, 3, 2000000000},
    {"forum", ExportFormat::Gif, {640, 480}, 2, 4000000},
};

const Place* Places(size_t* count) {
  *count = sizeof PlaceRows / sizeof PlaceRows[0];
  return PlaceRows;
}

std::string RateText(FrameTiming timing) {
  // Tenths, rounded: 70/3 is 23.3.
  const uint64_t tenths = (uint64_t{timing.frames} * 20 + timing.seconds) / (2 * uint64_t{timing.seconds});
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

static std::string Dimensions(PixelScale size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

std::string ExportUsage() {
  const uint32_t frames = FramesInCycle();
  const std::string cycle = std::to_string(frames);
  std::string formats;
  size_t count;
  const FormatRow* rows = FormatRows(&count);
  for (size_t i = 0; i < count; ++i) {
    const FormatRow& row = rows[i];
    const std::string shown = row.shown != nullptr ? row.shown : std::string("NAME") + row.extensions[0];
    std::string line = "  " + shown + std::string(shown.size() < 15 ? 15 - shown.size() : 1, ' ') + row.usage;
    if (!row.program) line += ", " + Dimensions(row.size);
    formats += line + "\n";
    if (row.numbered) {
      formats += "  NAME%05d" + std::string(row.extensions[0]) + "   one PNG per frame, numbered by frame, " +
                 Dimensions(PixelScale{}) + "\n";
    }
  }
  std::string places;
  size_t placeCount;
  const Place* placeRows = Places(&placeCount);
  for (size_t i = 0; i < placeCount; ++i) places += std::string(i == 0 ? "" : ", ") + placeRows[i].name;
  return "usage: kettlebarn-export OUTPUT [--advert DIR] [--frames A:B | --frame N | --lines] [--step N]\n"
         "                         [--fps F] [--size WxH | --scale K [--aspect]] [--for PLACE]\n"
         "                         [--max-bytes N]\n"
         "\n"
         "Runs the intro without a display and writes its frames. The format follows OUTPUT:\n" +
         formats +
         "\n"
         "  --advert DIR   the advert in folder DIR (lines.txt, logo.png or logo.txt, colours.txt)\n"
         "                 in place of the program's own, for frames and programs alike\n"
         "\n"
         "By default the frames are one whole cycle of the text lines from frame 1, the\n"
         "first on the backdrop: 1:" + std::to_string(1 + frames) + ", " + cycle + " frames, " +
         std::to_string(frames / IntroFramesPerSecond) + "." +
         std::to_string(frames % IntroFramesPerSecond * 10 / IntroFramesPerSecond) +
         " s at the intro's 70 frames a second.\n"
         "  --frames A:B   frames A to B-1, counted from 0 (frame 0 is drawn before the backdrop)\n"
         "  --frame N      frame N alone\n"
         "  --lines        every text line whole, one frame a line, top to bottom in the\n"
         "                 order they are shown, in one PNG\n"
         "  --step N       every Nth frame; played at 70/N a second, the intro's own speed\n"
         "  --fps F        play at F frames a second, 1 to 1000 (GIF: 1 to 50; not for PNG\n"
         "                 or raw, which have no timing); alone, it picks the frames that\n"
         "                 keep the intro's speed: evenly at the rates 70/N (70, 35, 23.3,\n"
         "                 17.5, 14, 11.7, 10), unevenly at any other (30 takes every 2nd\n"
         "                 or 3rd frame, which hitches: prefer 35 or 23.3); with --step,\n"
         "                 every Nth frame at F, faster or slower than the intro\n"
         "  --for PLACE    the format's size, rate and bytes for where it is posted, within\n"
         "                 its published limits: " + places + "\n"
         "  --max-bytes N  at most N bytes (k and M for thousands and millions, Ki and Mi\n"
         "                 for 1024s): GIF, WebP, MP4 and WebM choose the size and rate\n"
         "                 (the video its bit rate too) that fit, and say what they chose\n"
         "  --size WxH     the picture's size: pixels are repeated (GIF, WebP, PNG, raw,\n"
         "                 MKV: the colours stay exact) or scaled sharply, then smoothly (MP4,\n"
         "                 WebM; sizes even)\n"
         "  --scale K      every pixel K times as large, 1 to 16\n"
         "  --aspect       every pixel 5 wide and 6 tall per unit of scale: the display's 4:3\n"
         "  --help         this text\n"
         "  --version      the program's version\n"
         "\n"
         "Exit status: 0 done, 1 a failure (a target that cannot be written, a failed\n"
         "write, too little memory, no choice within --max-bytes), 2 a bad command line,\n"
         "128 + the signal that\n"
         "stopped it. No partial file is ever left.\n";
}

// A whole decimal number from `low` to `high`, nothing else.
static bool ParseNumber(const std::string& text, uint32_t low, uint32_t high, uint32_t* value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n < low || n > high) return false;
  *value = static_cast<uint32_t>(n);
  return true;
}

std::optional<NumberField> FindNumberField(const std::string& name, std::string* error) {
  std::optional<NumberField> field;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '%') continue;
    size_t j = i + 1;
    int width = 0;
    if (j < name.size() && name[j] == '0') {
      size_t digits = ++j;
      while (j < name.size() && name[j] >= '0' && name[j] <= '9' && j - digits < 2) {
        width = width * 10 + (name[j] - '0');
        ++j;
      }
      if (width == 0 || width > HighestFieldWidth) j = name.size();  // falls through to the error
    }
    if (j >= name.size() || name[j] != 'd') {
      *error = "'" + name + "': the only % allowed in a name is one number field, %d or %0Nd (N from 1 to 20)";
      return std::nullopt;
    }
    if (field) {
      *error = "'" + name + "' holds more than one number field";
      return std::nullopt;
    }
    field = NumberField{name.substr(0, i), width, name.substr(j + 1)};
    i = j;
  }
  return field;
}

std::string NumberedName(const NumberField& field, uint32_t frame) {
  std::string digits = std::to_string(frame);
  if (static_cast<int>(digits.size()) < field.width) digits.insert(0, field.width - digits.size(), '0');
  return field.before + digits + field.after;
}


static bool ParseSize(const std::string& text, PixelScale* size) {
  const size_t x = text.find_first_of("xX");
  uint32_t width, height;
  if (x == std::string::npos || !ParseNumber(text.substr(0, x), 1, 1000000, &width) ||
      !ParseNumber(text.substr(x + 1), 1, 1000000, &height)) {
    return false;
  }
  *size = {static_cast<int>(width), static_cast<int>(height)};
  return true;
}

SheetLayout LayOutSheet(int lines, PixelScale size) {
  constexpr int MostLinesInColumn = 16, TallestColumn = 16000;
  const int fit = std::max(1, std::min(MostLinesInColumn, TallestColumn / std::max(1, size.height)));
  SheetLayout layout;
  layout.columns = (lines + fit - 1) / fit;
  layout.rows = (lines + layout.columns - 1) / layout.columns;
  return layout;
}

uint32_t OutputFrameCount(const ExportOptions& options) {
  const uint64_t span = options.end - options.first;
  return static_cast<uint32_t>((span * options.advance.output + options.advance.intro - 1) / options.advance.intro);
}

uint32_t IntroFrameOf(const ExportOptions& options, uint32_t k) {
  return options.first + static_cast<uint32_t>(uint64_t{k} * options.advance.intro / options.advance.output);
}

struct Given {
  bool range = false, step = false, fps = false, scale = false, aspect = false, size = false, maxBytes = false;
  uint32_t stepValue = 1, fpsValue = 0, scaleValue = 1;
  uint32_t fpsStep = 0;  // k where --fps is 70/k, the intro's frames taken evenly
  std::string fpsText;
  uint64_t maxBytesValue = 0;
  const Place* place = nullptr;
};

// A rate: a whole number, or 70/k written with a decimal point ("23.3").
static bool ParseRate(const std::string& text, Given* given) {
  given->fpsText = text;
  const size_t point = text.find('.');
  if (point == std::string::npos) {
    if (!ParseNumber(text, 1, HighestRate, &given->fpsValue)) return false;
    if (IntroFramesPerSecond % given->fpsValue == 0) given->fpsStep = IntroFramesPerSecond / given->fpsValue;
    return true;
  }
  uint32_t whole, fraction;
  const std::string decimals = text.substr(point + 1);
  if (!ParseNumber(text.substr(0, point), 0, HighestRate, &whole) || decimals.empty() || decimals.size() > 2 ||
      !ParseNumber(decimals, 0, 99, &fraction)) {
    return false;
  }
  const double rate = whole + fraction / (decimals.size() == 1 ? 10.0 : 100.0);
  for (uint32_t k = 1; k <= HighestStep; ++k) {
    const double even = static_cast<double>(IntroFramesPerSecond) / k;
    if (even - rate < 0.05 && rate - even < 0.05) {
      given->fpsStep = k;
      given->fpsValue = 0;
      return true;
    }
  }
  return false;
}

// A number of bytes: digits, then k or M (thousands, millions) or Ki or Mi
// (1024s).
static bool ParseBytes(const std::string& text, uint64_t* bytes) {
  static const struct {
    const char* suffix;
    uint64_t unit;
  } Units[] = {{"Ki", 1024}, {"Mi", 1024 * 1024}, {"k", 1000}, {"K", 1000}, {"M", 1000000}, {"", 1}};
  for (const auto& unit : Units) {
    const size_t length = std::strlen(unit.suffix);
    if (text.size() <= length || text.compare(text.size() - length, length, unit.suffix) != 0) continue;
    uint32_t n;
    if (!ParseNumber(text.substr(0, text.size() - length), 1, 4000000000u, &n)) return false;
    *bytes = uint64_t{n} * unit.unit;
    return *bytes <= MostBytes;
  }
  return false;
}

// The format OUTPUT names, and its number field where it has one.
static std::string ChooseFormat(ExportOptions& options) {
  if (options.output == "-") {
    options.format = ExportFormat::Raw;
    return "";
  }
  const FormatRow* row = RowNamedBy(options.output);
  if (row == nullptr) {
    std::string frames, programs;
    size_t count;
    const FormatRow* rows = FormatRows(&count);
    for (size_t i = 0; i < count; ++i) {
      std::string& list = rows[i].program ? programs : frames;
      list += std::string(list.empty() ? "" : ", ") + rows[i].extensions[0];
    }
    return "cannot tell the format of '" + options.output + "': OUTPUT must end in " + frames +
           ", or be - for standard output; or in " + programs + " for a program";
  }
  options.format = row->format;
  std::string error;
  options.numbered = FindNumberField(options.output, &error);
  if (!error.empty()) return error;
  if (options.numbered && !row->numbered) {
    return "'" + options.output + "': a number field is for PNG files only, one per frame";
  }
  return "";
}

// A program plays the advert itself: nothing about frames applies.
static std::string CheckProgram(const ExportOptions& options, const Given& given) {
  const char* option = given.range ? "--frames and --frame" : given.step ? "--step" : given.fps ? "--fps"
                       : given.size ? "--size" : given.scale || given.aspect ? "--scale and --aspect"
                       : options.lines ? "--lines" : nullptr;
  if (option == nullptr) return "";
  return "'" + options.output + "' is " + RowOf(options.format).name +
         ", a program that plays the advert itself: leave out " + option;
}

// The picture's size: given, from the scale, or the format's own; within
// what the format takes.
static std::string ChooseSize(ExportOptions& options, const Given& given) {
  const FormatRow& row = RowOf(options.format);
  if (given.size && (given.scale || given.aspect)) return "give --size, or --scale and --aspect, not both";
  if (given.scale || given.aspect) {
    options.size = ScaleFor(static_cast<int>(given.scaleValue), given.aspect);
  } else if (!given.size) {
    options.size = options.numbered ? PixelScale{} : row.size;
  }
  if (options.size.width > row.largest.width || options.size.height > row.largest.height) {
    return Dimensions(options.size) + " is larger than " + row.name + " takes: " + Dimensions(row.largest) +
           " at most";
  }
  if (row.evenSize && (options.size.width % 2 != 0 || options.size.height % 2 != 0)) {
    return Dimensions(options.size) + ": " + row.name +
           " video stores colour at half the size, so its width and height must be even";
  }
  return "";
}

// The sheet of the lines: its own frames, one PNG within what readers take.
static std::string ChooseSheet(ExportOptions& options, const Given& given) {
  if (options.format != ExportFormat::Png || options.numbered) {
    return "--lines writes one PNG: OUTPUT must be a name such as sheet.png, without a number field";
  }
  if (given.range) return "--lines chooses its own frames, one for each line: leave out --frame and --frames";
  if (given.step) return "--lines chooses its own frames, one for each line: leave out --step";
  const SheetLayout layout = LayOutSheet(static_cast<int>(LinesInCycle()), options.size);
  const uint64_t rows = uint64_t(layout.rows) * static_cast<uint64_t>(options.size.height);
  const uint64_t columns = uint64_t(layout.columns) * static_cast<uint64_t>(options.size.width);
  const PixelScale largest = RowOf(ExportFormat::Png).largest;
  if (rows > static_cast<uint64_t>(largest.height) || columns > static_cast<uint64_t>(largest.width)) {
    return "--lines at this size makes a PNG " + std::to_string(columns) + "x" + std::to_string(rows) +
           ", larger than the " + std::to_string(largest.height) +
           " pixels a side that PNG readers take: choose a smaller size";
  }
  // The frames the run goes through, for the progress line.
  options.first = LineWholeFrame(0);
  options.end = LineWholeFrame(LinesInCycle() - 1) + 1;
  return "";
}

static std::string EveryNth(uint32_t n) {
  if (n == 1) return "every frame";
  const char* ending = n % 10 == 2 && n % 100 != 12 ? "nd" : n % 10 == 3 && n % 100 != 13 ? "rd" : "th";
  return "every " + std::to_string(n) + ending;
}

// What a rate that is not 70/N costs, and the even rates beside it.
static std::string UnevenRateNotice(const Given& given) {
  const uint32_t shorter = IntroFramesPerSecond / given.fpsValue, longer = shorter + 1;
  if (shorter == 0) return "";
  std::string notice = "--fps ";
  notice += given.fpsText;
  notice += " takes ";
  notice += EveryNth(shorter) + " or " + EveryNth(longer) + " intro frame, unevenly, so the motion hitches; ";
  notice += RateText({shorter, IntroFramesPerSecond}) + " or " + RateText({longer, IntroFramesPerSecond});
  notice += " a second take " + EveryNth(shorter) + " or " + EveryNth(longer) + " evenly";
  return notice;
}

// Which frames, and how fast they play: at the intro's own speed unless both
// --step and --fps say otherwise.
static std::string ChooseFrames(ExportOptions& options, const Given& given) {
  const FormatRow& row = RowOf(options.format);
  if (given.fps && !row.timing) {
    return std::string("--fps: ") + row.name + " has no timing; a frame rate is for GIF, WebP and video";
  }
  const uint32_t step = given.step ? given.stepValue : row.step;
  if (given.fps && !given.step && given.fpsStep != 0) {
    options.advance = {given.fpsStep, 1};
    options.timing = {given.fpsStep, IntroFramesPerSecond};
  } else if (given.fps && !given.step) {
    options.advance = {IntroFramesPerSecond, given.fpsValue};
    options.timing = {1, given.fpsValue};
    options.notice = UnevenRateNotice(given);
  } else if (given.fps && given.fpsStep != 0 && given.fpsValue == 0) {
    options.advance = {step, 1};
    options.timing = {given.fpsStep, IntroFramesPerSecond};
  } else if (given.fps) {
    options.advance = {step, 1};
    options.timing = {1, given.fpsValue};
  } else {
    options.advance = {step, 1};
    options.timing = {step, IntroFramesPerSecond};
  }
  if (row.highestRate != 0 && uint64_t{options.timing.frames} > uint64_t{row.highestRate} * options.timing.seconds) {
    return std::string(given.fps ? "--fps " + given.fpsText : "every frame at 70 a second") + " is too fast for " +
           row.name + ": " + row.rateLimit;
  }
  if (options.format == ExportFormat::Png && !options.numbered && OutputFrameCount(options) != 1) {
    return given.range ? "a single PNG holds one frame: give --frame N, or a number field such as "
                         "frame%05d.png for one file per frame"
                       : "a single PNG holds one frame: choose it with --frame N";
  }
  return "";
}

// A place's size and rate, in place of those options; and the bytes it
// takes, or those asked for where fewer.
static std::string ChoosePlace(ExportOptions& options, Given& given) {
  const FormatRow& row = RowOf(options.format);
  if (given.place != nullptr) {
    const Place& place = *given.place;
    const FormatRow& wanted = RowOf(place.format);
    if (options.format != place.format || options.numbered) {
      return std::string("--for ") + place.name + " makes " + wanted.name + ": name OUTPUT such as advert" +
             wanted.extensions[0];
    }
    const char* option = given.size ? "--size" : given.scale || given.aspect ? "--scale and --aspect"
                         : given.step ? "--step" : given.fps ? "--fps" : nullptr;
    if (option != nullptr) {
      return std::string("--for ") + place.name + " chooses the size and rate within its limits: leave out " + option;
    }
    options.place = place.name;
    options.size = place.size;
    given.size = true;
    given.step = true;
    given.stepValue = place.step;
    options.maxBytes = place.maxBytes;
  }
  if (given.maxBytes) {
    if (!row.byteBudget) return "--max-bytes is for GIF, WebP, MP4 and WebM, whose size and rate can be chosen";
    if (options.lines) return "--max-bytes is for animations and videos, not --lines";
    if (options.maxBytes == 0 || given.maxBytesValue < options.maxBytes) options.maxBytes = given.maxBytesValue;
  }
  return "";
}

// Checks what the options say together, once each has been read, and fills
// in what follows from them.
static std::string CheckCombination(ExportOptions& options, Given& given) {
  std::string error = ChooseFormat(options);
  if (!error.empty()) return error;
  if (RowOf(options.format).program) {
    if (given.place != nullptr) return "--for is for animations and videos, not for a program";
    if (given.maxBytes) return "--max-bytes is for animations and videos, not for a program";
    return CheckProgram(options, given);
  }
  error = ChoosePlace(options, given);
  if (!error.empty()) return error;
  error = ChooseSize(options, given);
  if (!error.empty()) return error;
  if (options.lines) return ChooseSheet(options, given);
  return ChooseFrames(options, given);
}

ParsedOptions ParseExportOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  ExportOptions& options = parsed.options;
  options.first = 1;
  options.end = 1 + FramesInCycle();
  Given given;
  bool outputGiven = false;
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string name = arg, value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
        hasValue = true;
      }
    }
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    auto once = [&](bool& seen) {
      const bool twice = seen;
      seen = true;
      return !twice;
    };

    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else if (name == "--aspect") {
      if (hasValue) return fail("--aspect takes no value");
      given.aspect = true;
    } else if (name == "--lines") {
      if (hasValue) return fail("--lines takes no value");
      options.lines = true;
    } else if (name == "--frames" || name == "--frame") {
      if (!once(given.range)) return fail("give one --frames or --frame, not several");
      if (!takeValue()) return fail(name + " needs a value");
      if (name == "--frame") {
        uint32_t n;
        if (!ParseNumber(value, 0, HighestFrame - 1, &n)) {
          return fail("--frame wants a frame number from 0 to " + std::to_string(HighestFrame - 1) + ", not '" +
                      value + "'");
        }
        options.first = n;
        options.end = n + 1;
      } else {
        size_t colon = value.find(':');
        uint32_t a, b;
        if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), 0, HighestFrame, &a) ||
            !ParseNumber(value.substr(colon + 1), 0, HighestFrame, &b)) {
          return fail("--frames wants A:B, two frame numbers from 0 to " + std::to_string(HighestFrame) +
                      ", not '" + value + "'");
        }
        if (b <= a) return fail("--frames " + value + " holds no frame: B must be greater than A");
        options.first = a;
        options.end = b;
      }
    } else if (name == "--step") {
      if (!once(given.step)) return fail("--step given twice");
      if (!takeValue() || !ParseNumber(value, 1, HighestStep, &given.stepValue)) {
        return fail("--step wants a whole number from 1 to " + std::to_string(HighestStep));
      }
    } else if (name == "--fps") {
      if (!once(given.fps)) return fail("--fps given twice");
      if (!takeValue() || !ParseRate(value, &given)) {
        return fail("--fps wants a whole number of frames a second from 1 to " + std::to_string(HighestRate) +
                    ", or one of the intro's even rates 70/N such as 23.3 or 17.5");
      }
    } else if (name == "--for") {
      bool once_ = given.place == nullptr;
      if (!once_) return fail("--for given twice");
      if (!takeValue()) return fail("--for needs a place");
      size_t count;
      const Place* places = Places(&count);
      for (size_t k = 0; k < count; ++k) {
        if (value == places[k].name) given.place = &places[k];
      }
      if (given.place == nullptr) {
        std::string known;
        for (size_t k = 0; k < count; ++k) known += std::string(k == 0 ? "" : ", ") + places[k].name;
        return fail("--for knows these places: " + known + "; not '" + value + "'");
      }
    } else if (name == "--max-bytes") {
      if (!once(given.maxBytes)) return fail("--max-bytes given twice");
      if (!takeValue() || !ParseBytes(value, &given.maxBytesValue)) {
        return fail("--max-bytes wants a number of bytes, such as 4000000, 4M, 500k or 256Ki, not '" + value + "'");
      }
    } else if (name == "--scale") {
      if (!once(given.scale)) return fail("--scale given twice");
      if (!takeValue() || !ParseNumber(value, 1, HighestScale, &given.scaleValue)) {
        return fail("--scale wants a whole number from 1 to " + std::to_string(HighestScale));
      }
    } else if (name == "--size") {
      if (!once(given.size)) return fail("--size given twice");
      if (!takeValue() || !ParseSize(value, &options.size)) {
        return fail("--size wants WIDTHxHEIGHT in pixels, such as 640x480, not '" + value + "'");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option '" + arg + "' (try --help)");
    } else {
      if (outputGiven) return fail("more than one OUTPUT: '" + options.output + "' and '" + arg + "'");
      if (arg.empty()) return fail("OUTPUT is empty");
      options.output = arg;
      outputGiven = true;
    }
  }
  if (options.help || options.version) return parsed;
  if (!outputGiven) return fail("no OUTPUT given (try --help)");
  parsed.error = CheckCombination(options, given);
  return parsed;
}
