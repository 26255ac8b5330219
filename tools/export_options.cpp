#include "tools/export_options.h"

#include <cstring>

#include "screen/page.h"
#include "tools/pixel_scale.h"

// Frame numbers beyond this are refused rather than run for days.
constexpr uint32_t HighestFrame = 100000000;
constexpr int HighestRate = 1000;
constexpr int HighestFieldWidth = 20;
// libpng writes no taller image, and the readers built on it take none.
constexpr uint32_t TallestPng = 1000000;

std::string ExportUsage() {
  return "usage: kettlebarn-export OUTPUT [--frames A:B | --frame N] [--fps F] [--scale K] [--aspect]\n"
         "       kettlebarn-export NAME.png --lines [--scale K] [--aspect]\n"
         "\n"
         "Runs the intro without a display and writes frames A to B-1 (default: the\n"
         "first whole cycle of the text lines, 0:" + std::to_string(FramesInFirstCycle) + ").\n"
         "The format follows OUTPUT:\n"
         "  NAME.gif          an animated GIF that loops forever\n"
         "  NAME.png          one frame as an indexed PNG (choose it with --frame N)\n"
         "  NAME%05d.png      one indexed PNG per frame, numbered by frame\n"
         "  NAME.raw, -       the pages back to back, one byte a pixel (- is standard output)\n"
         "\n"
         "  --frames A:B   frames A to B-1, counted from 0\n"
         "  --frame N      frame N alone\n"
         "  --lines        every text line in full, one frame a line, top to bottom in\n"
         "                 the order they are shown, in one PNG (frames of the first cycle)\n"
         "  --fps F        GIF playback rate, 1 to 50 (default 50)\n"
         "  --scale K      enlarge every pixel K times, 1 to 16 (default 1)\n"
         "  --aspect       make every pixel 5 wide and 6 tall per unit of scale (4:3)\n"
         "  --help         this text\n"
         "  --version      the program's version\n"
         "\n"
         "Exit status: 0 done, 1 a write failed, 2 bad command line.\n";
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

// Checks what the options say together, once each has been read.
static std::string CheckCombination(ExportOptions& options, bool rangeGiven) {
  if (options.output == "-") {
    options.format = ExportFormat::Raw;
  } else {
    std::string extension = LowerExtension(options.output);
    if (extension == ".gif") {
      options.format = ExportFormat::Gif;
    } else if (extension == ".png") {
      options.format = ExportFormat::Png;
    } else if (extension == ".raw") {
      options.format = ExportFormat::Raw;
    } else {
      return "cannot tell the format of '" + options.output +
             "': OUTPUT must end in .gif, .png or .raw, or be - for standard output";
    }
    std::string error;
    options.numbered = FindNumberField(options.output, &error);
    if (!error.empty()) return error;
    if (options.numbered && options.format != ExportFormat::Png) {
      return "'" + options.output + "': a number field is for PNG files only, one per frame";
    }
  }
  if (options.lines) {
    if (options.format != ExportFormat::Png || options.numbered) {
      return "--lines writes one PNG: OUTPUT must be a name such as sheet.png, without a number field";
    }
    if (rangeGiven) return "--lines chooses its own frames, one for each line: leave out --frame and --frames";
    uint64_t rows = uint64_t{LinesInCycle} * ScaleFor(options.scale, options.aspect).height;
    if (rows > TallestPng) {
      return "--lines at this size makes a PNG " + std::to_string(rows) + " pixels tall, more than the " +
             std::to_string(TallestPng) + " that PNG readers take: choose a smaller --scale";
    }
    // The frames the run goes through, for the progress line.
    options.first = LineWholeFrame(0);
    options.end = LineWholeFrame(LinesInCycle - 1) + 1;
    return "";
  }
  if (options.format == ExportFormat::Gif && options.fps > HighestGifRate) {
    return "--fps " + std::to_string(options.fps) +
           " is too fast for GIF: its delays are whole centiseconds and browsers play delays below 2 as 10, "
           "so 50 is the most";
  }
  if (options.format == ExportFormat::Png && !options.numbered && options.end - options.first != 1) {
    return rangeGiven ? "a single PNG holds one frame: give --frame N, or a number field such as "
                        "frame%05d.png for one file per frame"
                      : "a single PNG holds one frame: choose it with --frame N";
  }
  return "";
}

ParsedOptions ParseExportOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  ExportOptions& options = parsed.options;
  options.end = FramesInFirstCycle;
  bool rangeGiven = false, fpsGiven = false, scaleGiven = false;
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

    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else if (name == "--aspect") {
      if (hasValue) return fail("--aspect takes no value");
      options.aspect = true;
    } else if (name == "--lines") {
      if (hasValue) return fail("--lines takes no value");
      options.lines = true;
    } else if (name == "--frames" || name == "--frame") {
      if (rangeGiven) return fail("give one --frames or --frame, not several");
      rangeGiven = true;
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
    } else if (name == "--fps") {
      if (fpsGiven) return fail("--fps given twice");
      fpsGiven = true;
      uint32_t n;
      if (!takeValue() || !ParseNumber(value, 1, HighestRate, &n)) {
        return fail("--fps wants a whole number of frames a second from 1 to " + std::to_string(HighestRate));
      }
      options.fps = static_cast<int>(n);
    } else if (name == "--scale") {
      if (scaleGiven) return fail("--scale given twice");
      scaleGiven = true;
      uint32_t n;
      if (!takeValue() || !ParseNumber(value, 1, HighestScale, &n)) {
        return fail("--scale wants a whole number from 1 to " + std::to_string(HighestScale));
      }
      options.scale = static_cast<int>(n);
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
  parsed.error = CheckCombination(options, rangeGiven);
  return parsed;
}
