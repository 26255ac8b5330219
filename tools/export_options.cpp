#include "tools/export_options.h"

#include <algorithm>
#include <cstring>

#include "screen/page.h"
#include "text/cycle.h"
#include "tools/pixel_scale.h"

// Frame numbers beyond this are refused rather than run for days.
constexpr uint32_t HighestFrame = 100000000;
constexpr uint32_t HighestRate = 1000;
constexpr uint32_t HighestStep = 1000;
constexpr int HighestFieldWidth = 20;

std::string ExportUsage() {
  const uint32_t frames = FramesInCycle();
  const std::string cycle = std::to_string(frames);
  return "usage: kettlebarn-export OUTPUT [--advert DIR] [--frames A:B | --frame N | --lines] [--step N]\n"
         "                         [--fps F] [--size WxH | --scale K [--aspect]]\n"
         "\n"
         "Runs the intro without a display and writes its frames. The format follows OUTPUT:\n"
         "  NAME.gif       animated GIF, looping: every second frame at 35 a second, 640x480\n"
         "  NAME.webp      animated lossless WebP, looping: 70 frames a second, 640x480\n"
         "  NAME.mp4       H.264 video (plays in browsers and on video sites): 70 a second, 1440x1080\n"
         "  NAME.webm      VP9 video: 70 a second, 1440x1080\n"
         "  NAME.mkv       lossless FFV1 video, exact pixels for archives: 70 a second, 320x200\n"
         "  NAME.png       one frame (choose it with --frame N), 640x480\n"
         "  NAME%05d.png   one PNG per frame, numbered by frame, 320x200\n"
         "  NAME.raw, -    the pages back to back, one byte a pixel (- is standard output), 320x200\n"
         "  NAME.com       KETTLE.COM, the intro for DOS, carrying the advert\n"
         "  NAME.exe       kettlebarn.exe, the intro for Windows, carrying the advert\n"
         "  NAME.scr       the same program as Windows' screensaver\n"
         "  NAME.html      the intro's web page, carrying the advert\n"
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
         "                 keep the intro's speed; with --step, every Nth frame at F\n"
         "  --size WxH     the picture's size: pixels are repeated (GIF, WebP, PNG, raw,\n"
         "                 MKV: the colours stay exact) or scaled sharply, then smoothly (MP4,\n"
         "                 WebM; sizes even)\n"
         "  --scale K      every pixel K times as large, 1 to 16\n"
         "  --aspect       every pixel 5 wide and 6 tall per unit of scale: the display's 4:3\n"
         "  --help         this text\n"
         "  --version      the program's version\n"
         "\n"
         "Exit status: 0 done, 1 a failure (a target that cannot be written, a failed\n"
         "write, too little memory), 2 a bad command line, 128 + the signal that\n"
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


static std::string LowerExtension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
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

static bool IsVideo(ExportFormat format) {
  return format == ExportFormat::Mp4 || format == ExportFormat::Webm || format == ExportFormat::Mkv;
}

static bool HasTiming(ExportFormat format) { return format == ExportFormat::Gif || format == ExportFormat::Webp || IsVideo(format); }

static const char* FormatName(ExportFormat format) {
  switch (format) {
    case ExportFormat::Gif: return "GIF";
    case ExportFormat::Png: return "PNG";
    case ExportFormat::Raw: return "raw pages";
    case ExportFormat::Webp: return "WebP";
    case ExportFormat::Mp4: return "MP4";
    case ExportFormat::Webm: return "WebM";
    case ExportFormat::Mkv: return "MKV";
    case ExportFormat::DosProgram: return "KETTLE.COM";
    case ExportFormat::WindowsProgram: return "kettlebarn.exe";
    case ExportFormat::WebPage: return "the web page";
  }
  return "";
}

// The size each format is watched at unless told otherwise: 4:3 where the
// format is for watching, the page itself where it is for further work.
static PixelScale DefaultSize(const ExportOptions& options) {
  switch (options.format) {
    case ExportFormat::Gif:
    case ExportFormat::Webp:
      return {640, 480};
    case ExportFormat::Png:
      return options.numbered ? PixelScale{} : PixelScale{640, 480};
    case ExportFormat::Mp4:
    case ExportFormat::Webm:
      return {1440, 1080};
    case ExportFormat::Raw:
    case ExportFormat::Mkv:
    case ExportFormat::DosProgram:
    case ExportFormat::WindowsProgram:
    case ExportFormat::WebPage:
      return {};
  }
  return {};
}

// The largest picture each format takes.
static PixelScale LargestSize(ExportFormat format) {
  switch (format) {
    case ExportFormat::Gif: return {65535, 65535};
    case ExportFormat::Webp: return {16383, 16383};
    case ExportFormat::Png: return {1000000, 1000000};  // what libpng and its readers take
    case ExportFormat::Mp4:
    case ExportFormat::Webm:
    case ExportFormat::Mkv: return {8192, 8192};
    case ExportFormat::Raw: return {65535, 65535};
    case ExportFormat::DosProgram:
    case ExportFormat::WindowsProgram:
    case ExportFormat::WebPage: return {PageWidth, PageHeight};
  }
  return {};
}

struct Given {
  bool range = false, step = false, fps = false, scale = false, aspect = false, size = false;
  uint32_t stepValue = 1, fpsValue = 0, scaleValue = 1;
};

// Checks what the options say together, once each has been read, and fills
// in what follows from them.
static std::string CheckCombination(ExportOptions& options, const Given& given) {
  if (options.output == "-") {
    options.format = ExportFormat::Raw;
  } else {
    static const struct {
      const char* extension;
      ExportFormat format;
    } Extensions[] = {{".gif", ExportFormat::Gif},   {".png", ExportFormat::Png},   {".raw", ExportFormat::Raw},
                      {".webp", ExportFormat::Webp}, {".mp4", ExportFormat::Mp4},   {".webm", ExportFormat::Webm},
                      {".mkv", ExportFormat::Mkv},   {".com", ExportFormat::DosProgram},
                      {".exe", ExportFormat::WindowsProgram}, {".scr", ExportFormat::WindowsProgram},
                      {".html", ExportFormat::WebPage},
                      {".htm", ExportFormat::WebPage}};
    const std::string extension = LowerExtension(options.output);
    bool known = false;
    for (const auto& entry : Extensions) {
      if (extension == entry.extension) {
        options.format = entry.format;
        known = true;
      }
    }
    if (!known) {
      return "cannot tell the format of '" + options.output +
             "': OUTPUT must end in .gif, .webp, .mp4, .webm, .mkv, .png or .raw, or be - for standard output; "
             "or in .com, .exe, .scr or .html for a program";
    }
    std::string error;
    options.numbered = FindNumberField(options.output, &error);
    if (!error.empty()) return error;
    if (options.numbered && options.format != ExportFormat::Png) {
      return "'" + options.output + "': a number field is for PNG files only, one per frame";
    }
  }

  const std::string format = FormatName(options.format);
  if (IsProgram(options.format)) {
    if (options.numbered) return "'" + options.output + "': a number field is for PNG files only, one per frame";
    const char* option = given.range ? "--frames and --frame" : given.step ? "--step" : given.fps ? "--fps"
                         : given.size ? "--size" : given.scale || given.aspect ? "--scale and --aspect"
                         : options.lines ? "--lines" : nullptr;
    if (option != nullptr) {
      return "'" + options.output + "' is " + format + ", a program that plays the advert itself: leave out " +
             option;
    }
    return "";
  }
  if (given.fps && !HasTiming(options.format)) {
    return "--fps: " + format + " has no timing; a frame rate is for GIF, WebP and video";
  }
  if (given.size && (given.scale || given.aspect)) return "give --size, or --scale and --aspect, not both";
  if (given.size) {
    // options.size was read already.
  } else if (given.scale || given.aspect) {
    options.size = ScaleFor(static_cast<int>(given.scaleValue), given.aspect);
  } else {
    options.size = DefaultSize(options);
  }
  const PixelScale largest = LargestSize(options.format);
  if (options.size.width > largest.width || options.size.height > largest.height) {
    return std::to_string(options.size.width) + "x" + std::to_string(options.size.height) + " is larger than " +
           format + " takes: " + std::to_string(largest.width) + "x" + std::to_string(largest.height) + " at most";
  }
  if ((options.format == ExportFormat::Mp4 || options.format == ExportFormat::Webm) &&
      (options.size.width % 2 != 0 || options.size.height % 2 != 0)) {
    return std::to_string(options.size.width) + "x" + std::to_string(options.size.height) + ": " + format +
           " video stores colour at half the size, so its width and height must be even";
  }

  if (options.lines) {
    if (options.format != ExportFormat::Png || options.numbered) {
      return "--lines writes one PNG: OUTPUT must be a name such as sheet.png, without a number field";
    }
    if (given.range) return "--lines chooses its own frames, one for each line: leave out --frame and --frames";
    if (given.step) return "--lines chooses its own frames, one for each line: leave out --step";
    const SheetLayout layout = LayOutSheet(static_cast<int>(LinesInCycle()), options.size);
    const uint64_t rows = uint64_t(layout.rows) * static_cast<uint64_t>(options.size.height);
    const uint64_t columns = uint64_t(layout.columns) * static_cast<uint64_t>(options.size.width);
    if (rows > static_cast<uint64_t>(LargestSize(ExportFormat::Png).height) ||
        columns > static_cast<uint64_t>(LargestSize(ExportFormat::Png).width)) {
      return "--lines at this size makes a PNG " + std::to_string(columns) + "x" + std::to_string(rows) +
             ", larger than the " + std::to_string(LargestSize(ExportFormat::Png).height) +
             " pixels a side that PNG readers take: choose a smaller size";
    }
    // The frames the run goes through, for the progress line.
    options.first = LineWholeFrame(0);
    options.end = LineWholeFrame(LinesInCycle() - 1) + 1;
    return "";
  }

  // Which frames, and how fast they play: at the intro's own speed unless
  // both --step and --fps say otherwise. GIF cannot show 70 a second, so it
  // takes every second frame by default.
  const uint32_t step = given.step ? given.stepValue : options.format == ExportFormat::Gif ? 2 : 1;
  if (given.fps && !given.step) {
    options.advance = {IntroFramesPerSecond, given.fpsValue};
    options.timing = {1, given.fpsValue};
  } else if (given.fps) {
    options.advance = {step, 1};
    options.timing = {1, given.fpsValue};
  } else {
    options.advance = {step, 1};
    options.timing = {step, IntroFramesPerSecond};
  }
  if (options.format == ExportFormat::Gif &&
      uint64_t{options.timing.frames} > uint64_t{HighestGifRate} * options.timing.seconds) {
    return std::string(given.fps ? "--fps " + std::to_string(given.fpsValue) : "every frame at 70 a second") +
           " is too fast for GIF: its delays are whole centiseconds and browsers play delays below 2 as 10, so "
           "50 frames a second is the most (the default takes every second frame at 35)";
  }
  if (options.format == ExportFormat::Png && !options.numbered && OutputFrameCount(options) != 1) {
    return given.range ? "a single PNG holds one frame: give --frame N, or a number field such as "
                         "frame%05d.png for one file per frame"
                       : "a single PNG holds one frame: choose it with --frame N";
  }
  return "";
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
      if (!takeValue() || !ParseNumber(value, 1, HighestRate, &given.fpsValue)) {
        return fail("--fps wants a whole number of frames a second from 1 to " + std::to_string(HighestRate));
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
