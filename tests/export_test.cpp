// kettlebarn-export: its command line, its GIF, PNG, raw, video and WebP output
// and its sheet of the lines, checked against the frames a headless run shows,
// decoded by ImageMagick, ffmpeg, the WebP tools, giflib and libpng.
#include <dirent.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "advert_block/advert_block.h"
#include "converter/advert_option.h"
#include "headless/headless.h"
#include "main/intro.h"
#include "screen/page.h"
#include "display/vga_palette.h"
#include "tests/intro_runner.h"
#include "text/cycle.h"
#include "text/text.h"
#include "text/text_state.h"
#include "tools/export_options.h"
#include "tools/gif_animation.h"

using Bytes = std::vector<uint8_t>;

struct Shown {
  std::vector<Bytes> pages;
  Palette palette;
};

// The given frames of a fresh run, in ascending order, as the screen showed
// them.
static Shown ShownAt(const std::vector<uint32_t>& frames) {
  Shown shown;
  StartFreshIntro();
  for (uint32_t frame : frames) {
    RunUntilFrame(frame);
    shown.pages.push_back(PageBytes(ScreenPixels()));
  }
  shown.palette = CurrentPalette();
  return shown;
}

// Frames first to end − 1 of a fresh run.
static Shown ShownFrames(uint32_t first, uint32_t end) {
  std::vector<uint32_t> frames;
  for (uint32_t frame = first; frame < end; ++frame) frames.push_back(frame);
  return ShownAt(frames);
}

// For each line of the first cycle, the frame of the run in which it stands
// whole, by the timeline: a line of length L is whole in its frame 8L + 140,
// after its last flash (8L + 118) and before its end frame (8L + 149, or
// 8L + 150 for the run's first line); the next line begins 127 frames after
// the end frame.
static std::vector<uint32_t> WholeLineFrames() {
  std::vector<uint32_t> frames;
  uint32_t start = 0;
  for (int line = 0; line < static_cast<int>(BuiltAdvertLines().size()); ++line) {
    const uint32_t length = static_cast<uint32_t>(BuiltAdvertLines()[line].size());
    frames.push_back(start + 8 * length + 140);
    start += 8 * length + (line == 0 ? 150 : 149) + 127;
  }
  return frames;
}

// The page through the palette as 8-bit RGB, every pixel sx wide and sy tall.
static Bytes Rgb(const Bytes& page, const Palette& palette, int sx = 1, int sy = 1) {
  Bytes rgb;
  rgb.reserve(static_cast<size_t>(PageSize) * sx * sy * 3);
  for (int y = 0; y < PageHeight * sy; ++y) {
    for (int x = 0; x < PageWidth * sx; ++x) {
      uint8_t index = page[(y / sy) * PageWidth + x / sx];
      for (int c = 0; c < 3; ++c) rgb.push_back(WidenComponent(palette[index * 3 + c]));
    }
  }
  return rgb;
}

// Palette indices of any picture as 8-bit RGB.
static Bytes RgbOf(const Bytes& indices, const Palette& palette) {
  Bytes rgb;
  for (uint8_t index : indices) {
    for (int c = 0; c < 3; ++c) rgb.push_back(WidenComponent(palette[index * 3 + c]));
  }
  return rgb;
}

// Nearest neighbour to any size: output pixel (x, y) shows page pixel
// (x · 320 / width, y · 200 / height), rounded down.
static Bytes EnlargedTo(const Bytes& page, int width, int height) {
  Bytes out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.push_back(page[(y * PageHeight / height) * PageWidth + x * PageWidth / width]);
  }
  return out;
}

static Bytes Enlarged(const Bytes& page, int sx, int sy) {
  Bytes out;
  for (int y = 0; y < PageHeight * sy; ++y) {
    for (int x = 0; x < PageWidth * sx; ++x) out.push_back(page[(y / sy) * PageWidth + x / sx]);
  }
  return out;
}

static std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

static std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs a shell command in `folder`, collecting its output and status.
static Outcome RunIn(const std::string& folder, const std::string& command) {
  std::string errPath = folder + "/../stderr.txt";
  std::string full = "cd " + Quote(folder) + " && " + command + " 2>" + Quote(errPath);
  FILE* pipe = popen(full.c_str(), "r");
  Outcome run{-1, "", ""};
  if (pipe == nullptr) return run;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = ReadFile(errPath);
  return run;
}

static std::string Export(const std::vector<std::string>& args) {
  std::string command = Quote(KETTLEBARN_EXPORT_PROGRAM);
  for (const std::string& arg : args) {
    command += ' ';
    command += Quote(arg);
  }
  return command;
}

static std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh, empty folder for one test's files.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = ::testing::TempDir() + "export_" + name + "_" + std::to_string(getpid());
    folder_ = root_ + "/out";
    std::system(("rm -rf " + Quote(root_) + " && mkdir -p " + Quote(folder_)).c_str());
  }
  void TearDown() override {
    if (!HasFailure()) std::system(("rm -rf " + Quote(root_)).c_str());
  }
  Outcome Exporter(const std::vector<std::string>& args) { return RunIn(folder_, Export(args)); }
  Outcome Shell(const std::string& command) { return RunIn(folder_, command); }
  std::string Path(const std::string& name) { return folder_ + "/" + name; }

  std::string root_, folder_;
};

struct DecodedPng {
  int width = 0, height = 0;
  Bytes indices;
  std::vector<png_color> palette;
};

static DecodedPng ReadIndexedPng(const std::string& path) {
  DecodedPng decoded;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return decoded;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    decoded.width = 0;
    return decoded;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
    decoded.width = static_cast<int>(png_get_image_width(png, info));
    decoded.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp colours;
    int count;
    png_get_PLTE(png, info, &colours, &count);
    decoded.palette.assign(colours, colours + count);
    decoded.indices.resize(static_cast<size_t>(decoded.width) * decoded.height);
    for (int y = 0; y < decoded.height; ++y) png_read_row(png, decoded.indices.data() + y * decoded.width, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return decoded;
}

static void ExpectWidenedPalette(const std::vector<png_color>& colours, const Palette& palette) {
  ASSERT_EQ(colours.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(colours[i].red, WidenComponent(palette[i * 3 + 0])) << "entry " << i;
    EXPECT_EQ(colours[i].green, WidenComponent(palette[i * 3 + 1])) << "entry " << i;
    EXPECT_EQ(colours[i].blue, WidenComponent(palette[i * 3 + 2])) << "entry " << i;
  }
}

// Splits decoded RGB output into frames of width × height.
static std::vector<Bytes> RgbFrames(const std::string& data, int width, int height) {
  size_t size = static_cast<size_t>(width) * height * 3;
  std::vector<Bytes> frames;
  for (size_t at = 0; at + size <= data.size(); at += size) frames.emplace_back(data.begin() + at, data.begin() + at + size);
  EXPECT_EQ(data.size() % size, 0u);
  return frames;
}

static std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  std::istringstream in(text);
  int n;
  while (in >> n) numbers.push_back(n);
  return numbers;
}

// The range the GIF tests use: the first frame (no backdrop yet), the one
// that brings the backdrop, and a run of small changes with letters coming in.
constexpr uint32_t GifFirst = 0, GifEnd = 12;


TEST(ExportOptions, NumberFields) {
  struct Case {
    const char* name;
    bool good;
    const char* before = "";
    int width = 0;
    const char* after = "";
  };
  const Case cases[] = {
      {"frame%05d.png", true, "frame", 5, ".png"},   {"out/%d.png", true, "out/", 0, ".png"},
      {"a%012db.png", true, "a", 12, "b.png"},        {"a%s.png", false},
      {"a%5d.png", false},                            {"a%-5d.png", false},
      {"a%%.png", false},                             {"a%d%d.png", false},
      {"a%00d.png", false},                           {"a%021d.png", false},
      {"a%123d.png", false},                          {"a%n.png", false},
      {"a%", false},                                  {"100%/f%d.png", false},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<NumberField> field = FindNumberField(c.name, &error);
    EXPECT_EQ(field.has_value(), c.good) << c.name;
    EXPECT_EQ(error.empty(), c.good) << c.name;
    if (c.good && field) {
      EXPECT_EQ(field->before, c.before) << c.name;
      EXPECT_EQ(field->width, c.width) << c.name;
      EXPECT_EQ(field->after, c.after) << c.name;
    }
  }
  std::string error;
  EXPECT_FALSE(FindNumberField("plain.png", &error).has_value());
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(NumberedName({"f", 5, ".png"}, 42), "f00042.png");
  EXPECT_EQ(NumberedName({"f", 2, ".png"}, 12345), "f12345.png");
  EXPECT_EQ(NumberedName({"", 0, ""}, 7), "7");
}

TEST(ExportOptions, EachFormatsDefaultsPlayOneCycleAtTheIntrosSpeed) {
  // By default every format covers one whole text cycle from frame 1, the
  // first on the backdrop; formats with timing play it at 70 frames a second,
  // GIF as every second frame at 35; the size is 4:3 where the format is for
  // watching and the page's own where it is for further work.
  struct Case {
    std::vector<const char*> args;
    ExportFormat format;
    FrameAdvance advance;
    FrameTiming timing;
    PixelScale size;
  };
  const Case cases[] = {
      {{"a.GIF"}, ExportFormat::Gif, {2, 1}, {2, 70}, {640, 480}},
      {{"a.webp"}, ExportFormat::Webp, {1, 1}, {1, 70}, {640, 480}},
      {{"a.mp4"}, ExportFormat::Mp4, {1, 1}, {1, 70}, {1440, 1080}},
      {{"a.webm"}, ExportFormat::Webm, {1, 1}, {1, 70}, {1440, 1080}},
      {{"a.mkv"}, ExportFormat::Mkv, {1, 1}, {1, 70}, {320, 200}},
      {{"f%04d.png"}, ExportFormat::Png, {1, 1}, {1, 70}, {320, 200}},
      {{"a.raw"}, ExportFormat::Raw, {1, 1}, {1, 70}, {320, 200}},
      {{"-"}, ExportFormat::Raw, {1, 1}, {1, 70}, {320, 200}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "kettlebarn-export");
    const ParsedOptions parsed = ParseExportOptions(static_cast<int>(args.size()), args.data());
    ASSERT_EQ(parsed.error, "") << c.args[0];
    const ExportOptions& o = parsed.options;
    EXPECT_EQ(o.format, c.format) << c.args[0];
    EXPECT_EQ(o.first, 1u) << c.args[0];
    EXPECT_EQ(o.end, 1 + FramesInCycle()) << c.args[0];
    EXPECT_EQ(o.advance.intro * c.advance.output, c.advance.intro * o.advance.output) << c.args[0];
    EXPECT_EQ(uint64_t{o.timing.seconds} * c.timing.frames, uint64_t{c.timing.seconds} * o.timing.frames) << c.args[0];
    EXPECT_EQ(o.size.width, c.size.width) << c.args[0];
    EXPECT_EQ(o.size.height, c.size.height) << c.args[0];
    // Real speed: the frames written, shown for their time, last as long as
    // the intro frames they cover at 70 a second.
    if (o.format != ExportFormat::Raw && o.format != ExportFormat::Png) {
      const double played = static_cast<double>(OutputFrameCount(o)) * o.timing.seconds / o.timing.frames;
      EXPECT_NEAR(played, static_cast<double>(FramesInCycle()) / 70, 1.0 / 70) << c.args[0];
    }
  }
}

TEST(ExportOptions, StepFpsSizeAndRangeTogether) {
  auto parse = [](std::vector<const char*> args) {
    args.insert(args.begin(), "kettlebarn-export");
    ParsedOptions parsed = ParseExportOptions(static_cast<int>(args.size()), args.data());
    EXPECT_EQ(parsed.error, "") << args[1];
    return parsed.options;
  };
  // --step alone keeps the intro's speed.
  ExportOptions o = parse({"a.mp4", "--step", "3", "--frames", "10:20"});
  EXPECT_EQ(OutputFrameCount(o), 4u);
  EXPECT_EQ(IntroFrameOf(o, 3), 19u);
  EXPECT_EQ(o.timing.seconds * 70, 3 * o.timing.frames);
  // --fps alone picks the frames that keep it: 25 a second of a 70-a-second
  // intro takes frames 0, 2, 5, 8, 11, 14, 16, ...
  o = parse({"a.gif", "--fps", "25", "--frames", "0:70"});
  EXPECT_EQ(OutputFrameCount(o), 25u);
  const uint32_t picked[] = {0, 2, 5, 8, 11, 14, 16};
  for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(IntroFrameOf(o, k), picked[k]) << k;
  EXPECT_EQ(o.timing.frames, 25u);
  // Both: every Nth frame at F, slow motion when the user asks for it.
  o = parse({"a.gif", "--step", "1", "--fps", "25", "--frames", "0:50"});
  EXPECT_EQ(OutputFrameCount(o), 50u);
  EXPECT_EQ(o.timing.seconds * 25, o.timing.frames);
  // Sizes: given, or from the scale.
  o = parse({"a.gif", "--size", "800x600"});
  EXPECT_EQ(o.size.width, 800);
  EXPECT_EQ(o.size.height, 600);
  o = parse({"--frames=10:20", "-", "--scale", "3", "--aspect"});
  EXPECT_EQ(o.size.width, 320 * 3 * 5);
  EXPECT_EQ(o.size.height, 200 * 3 * 6);
  EXPECT_EQ(o.first, 10u);
  EXPECT_EQ(o.end, 20u);
  o = parse({"shot.png", "--frame", "7", "--scale", "1"});
  EXPECT_EQ(o.first, 7u);
  EXPECT_EQ(o.end, 8u);
  EXPECT_EQ(o.size.width, 320);
  EXPECT_FALSE(o.numbered.has_value());
  o = parse({"a.gif", "--frames", "0:10"});
  EXPECT_EQ(o.first, 0u) << "frame 0 when asked for";
}

TEST(GifDelays, KeepTheRateInWholeCentiseconds) {
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(GifDelay(i, FrameTiming{1, 50}), 2) << i;
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(GifDelay(i, FrameTiming{1, 1}), 100) << i;
  const int at30[] = {3, 4, 3, 3, 4, 3, 3, 4, 3};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(GifDelay(i, FrameTiming{1, 30}), at30[i]) << i;
  // Over a long run the sum stays on time: 3000 frames at 30 are 100 s, and
  // every second frame at 70 a second, 35 frames in 1 s.
  int total = 0;
  for (uint32_t i = 0; i < 3000; ++i) total += GifDelay(i, FrameTiming{1, 30});
  EXPECT_EQ(total, 10000);
  total = 0;
  for (uint32_t i = 0; i < 35; ++i) total += GifDelay(i, FrameTiming{2, 70});
  EXPECT_EQ(total, 100);
}

TEST_F(ExportTest, BadCommandLinesGiveStatus2AndWriteNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"a.jpg"},
      {"a"},
      {"a.gif", "b.gif"},
      {"a.gif", "--frames", "5:5"},
      {"a.gif", "--frames", "9:3"},
      {"a.gif", "--frames", "3"},
      {"a.gif", "--frames", "-1:3"},
      {"a.gif", "--frames", "1:x"},
      {"a.gif", "--frames", "0:100000001"},
      {"a.gif", "--frame", "2", "--frames", "0:3"},
      {"a.gif", "--scale", "0"},
      {"a.gif", "--scale", "17"},
      {"a.gif", "--scale", "2.5"},
      {"a.gif", "--scale"},
      {"a.gif", "--fps", "51"},
      {"a.gif", "--fps", "0"},
      {"a.gif", "--step", "1"},
      {"a.gif", "--step", "0"},
      {"a.png", "--frame", "3", "--fps", "10"},
      {"a.raw", "--fps", "10"},
      {"f%d.png", "--fps", "10"},
      {"a.mp4", "--size", "641x480"},
      {"a.webm", "--size", "640x481"},
      {"a.webp", "--size", "16384x100"},
      {"a.gif", "--size", "100x8193"},
      {"a.gif", "--size", "640"},
      {"a.gif", "--size", "0x480"},
      {"a.gif", "--size", "640x480", "--scale", "2"},
      {"a.gif", "--size", "640x480", "--aspect"},
      {"a.mov"},
      {"a.gif", "--colour"},
      {"a.png"},
      {"a.png", "--frames", "0:2"},
      {"f%s.png", "--frame", "1"},
      {"f%d%d.png", "--frames", "0:2"},
      {"f%d.gif", "--frames", "0:2"},
      {"f%05d.raw", "--frames", "0:2"},
      {"a.gif", "--aspect=yes"},
      {"a.png", "--lines", "--frame", "3"},
      {"a.png", "--frames", "0:2", "--lines"},
      {"a.gif", "--lines"},
      {"a.raw", "--lines"},
      {"-", "--lines"},
      {"f%04d.png", "--lines"},
      {"a.png", "--lines=yes"},
      // A program plays the advert itself: no frames, sizes or rates.
      {"my.com", "--frames", "0:2"},
      {"my.exe", "--size", "640x480"},
      {"my.html", "--fps", "35"},
      {"my.com", "--lines"},
      {"my%d.com"},
      // The advert option wants a folder, once, that is a good advert.
      {"a.gif", "--advert"},
      {"a.gif", "--advert="},
      {"a.gif", "--advert", ".", "--advert", "."},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    Outcome run = Exporter(args);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << run.err;
    EXPECT_EQ(run.err.rfind("kettlebarn-export: ", 0), 0u) << shown << run.err;
    EXPECT_TRUE(run.out.empty()) << shown;
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{}) << shown;
    if (shown.find("--lines") != std::string::npos) {
      EXPECT_NE(run.err.find("--lines"), std::string::npos) << shown << run.err;
    }
  }
  // The refusal of a fast GIF says why.
  EXPECT_NE(Exporter({"a.gif", "--fps", "60"}).err.find("browsers"), std::string::npos);
  // 50 is the most a GIF plays.
  EXPECT_EQ(Exporter({"a.gif", "--fps", "50", "--frames", "1:3"}).status, 0);
}

TEST_F(ExportTest, HelpAndVersion) {
  Outcome help = Exporter({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: kettlebarn-export OUTPUT"), std::string::npos);
  EXPECT_NE(help.out.find("--lines"), std::string::npos);
  Outcome version = Exporter({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("kettlebarn-export ", 0), 0u);
}

TEST_F(ExportTest, DefaultGifIsOneCycleFromTheBackdropAtRealSpeedIn640By480) {
  // The whole cycle is long; its start stands for it here: frames 1, 3, 5,
  // ... at 35 a second, every page pixel shown nearest-neighbour in 640 × 480.
  const uint32_t end = 41;
  Outcome run = Exporter({"a.gif", "--frames", "1:" + std::to_string(end)});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint32_t> picked;
  for (uint32_t frame = 1; frame < end; frame += 2) picked.push_back(frame);
  const Shown shown = ShownAt(picked);
  Outcome frames = Shell("convert a.gif -coalesce -depth 8 rgb:-");
  ASSERT_EQ(frames.status, 0) << frames.err;
  std::vector<Bytes> decoded = RgbFrames(frames.out, 640, 480);
  ASSERT_EQ(decoded.size(), picked.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_TRUE(decoded[i] == RgbOf(EnlargedTo(shown.pages[i], 640, 480), shown.palette))
        << "frame " << picked[i];
  }
  // 2/70 s a frame in whole centiseconds, on time over the run: 20 frames of
  // 40 intro frames last 57 centiseconds (40 / 70 s).
  Outcome delays = Shell("identify -format '%T\\n' a.gif");
  const std::vector<int> cs = Numbers(delays.out);
  EXPECT_EQ(std::accumulate(cs.begin(), cs.end(), 0), 57);
  for (int delay : cs) EXPECT_TRUE(delay == 2 || delay == 3) << delay;

  // The options' own default: frame 1 on, one whole cycle.
  const char* args[] = {"kettlebarn-export", "a.gif"};
  const ExportOptions defaults = ParseExportOptions(2, args).options;
  EXPECT_EQ(defaults.first, 1u);
  EXPECT_EQ(defaults.end, 1 + FramesInCycle());
}

TEST_F(ExportTest, GifDecodesInImageMagickToTheShownFrames) {
  Shown shown = ShownFrames(GifFirst, GifEnd);
  Outcome run = Exporter({"a.gif", "--frames", std::to_string(GifFirst) + ":" + std::to_string(GifEnd), "--step", "1", "--fps", "50", "--scale", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // no progress line when standard error is no terminal
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"a.gif"});

  Outcome frames = Shell("convert a.gif -coalesce -depth 8 rgb:-");
  ASSERT_EQ(frames.status, 0) << frames.err;
  std::vector<Bytes> decoded = RgbFrames(frames.out, PageWidth, PageHeight);
  ASSERT_EQ(decoded.size(), shown.pages.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_TRUE(decoded[i] == Rgb(shown.pages[i], shown.palette)) << "frame " << GifFirst + i;
  }
  Outcome delays = Shell("identify -format '%T\\n' a.gif");
  ASSERT_EQ(delays.status, 0) << delays.err;
  EXPECT_EQ(Numbers(delays.out), std::vector<int>(GifEnd - GifFirst, 2));
}

TEST_F(ExportTest, GifDecodesInFfmpegToTheShownFramesAtTheirTimes) {
  Shown shown = ShownFrames(GifFirst, GifEnd);
  Outcome run = Exporter({"a.gif", "--frames", std::to_string(GifFirst) + ":" + std::to_string(GifEnd), "--step", "1", "--fps", "30", "--scale", "1"});
  ASSERT_EQ(run.status, 0) << run.err;

  Outcome frames = Shell("ffmpeg -v error -i a.gif -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -");
  ASSERT_EQ(frames.status, 0) << frames.err;
  std::vector<Bytes> decoded = RgbFrames(frames.out, PageWidth, PageHeight);
  ASSERT_EQ(decoded.size(), shown.pages.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_TRUE(decoded[i] == Rgb(shown.pages[i], shown.palette)) << "frame " << GifFirst + i;
  }
  // 30 frames a second in whole centiseconds: 3, 4, 3 over and over.
  Outcome times = Shell("ffprobe -v error -show_entries packet=duration -of csv=p=0 a.gif");
  ASSERT_EQ(times.status, 0) << times.err;
  EXPECT_EQ(Numbers(times.out), (std::vector<int>{3, 4, 3, 3, 4, 3, 3, 4, 3, 3, 4, 3}));
}

TEST_F(ExportTest, GifHoldsOnePaletteLoopsAndStoresOnlyChanges) {
  Shown shown = ShownFrames(GifFirst, GifEnd);
  ASSERT_EQ(Exporter({"a.gif", "--frames", "0:12", "--step", "1", "--fps", "50", "--scale", "1"}).status, 0);
  int error = 0;
  GifFileType* gif = DGifOpenFileName(Path("a.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, PageWidth);
  EXPECT_EQ(gif->SHeight, PageHeight);
  ASSERT_NE(gif->SColorMap, nullptr);
  // The table's first entries hold each colour of the palette once, whichever
  // indices show it on the page: pixels that look alike compress alike.
  ASSERT_EQ(gif->SColorMap->ColorCount, 256);
  std::vector<std::array<uint8_t, 3>> distinct;
  for (int i = 0; i < 256; ++i) {
    const std::array<uint8_t, 3> colour{WidenComponent(shown.palette[i * 3]), WidenComponent(shown.palette[i * 3 + 1]),
                                        WidenComponent(shown.palette[i * 3 + 2])};
    if (std::find(distinct.begin(), distinct.end(), colour) == distinct.end()) distinct.push_back(colour);
  }
  std::vector<std::array<uint8_t, 3>> table;
  for (size_t i = 0; i < distinct.size(); ++i) {
    const GifColorType& entry = gif->SColorMap->Colors[i];
    table.push_back({entry.Red, entry.Green, entry.Blue});
  }
  std::sort(distinct.begin(), distinct.end());
  std::sort(table.begin(), table.end());
  EXPECT_EQ(table, distinct);

  // The loop block sits before the first image: NETSCAPE2.0, loop count 0.
  ASSERT_EQ(gif->ImageCount, 12);
  const SavedImage& first = gif->SavedImages[0];
  bool loops = false;
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& name = first.ExtensionBlocks[i];
    const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
    if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
        std::string(reinterpret_cast<char*>(name.Bytes), 11) == "NETSCAPE2.0" && data.ByteCount == 3) {
      loops = data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
  }
  EXPECT_TRUE(loops);

  // The first image is the whole screen; each later one covers exactly the
  // pixels that changed colour, and no image carries a colour table of its own.
  EXPECT_EQ(first.ImageDesc.Width, PageWidth);
  EXPECT_EQ(first.ImageDesc.Height, PageHeight);
  int transparent = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const GifImageDesc& image = gif->SavedImages[i].ImageDesc;
    EXPECT_EQ(image.ColorMap, nullptr) << "image " << i;
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK) << "image " << i;
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "image " << i;
    transparent += control.TransparentColor != NO_TRANSPARENT_COLOR;
    if (i == 0) continue;
    const Bytes before = Rgb(shown.pages[i - 1], shown.palette);
    const Bytes after = Rgb(shown.pages[i], shown.palette);
    int left = PageWidth, top = PageHeight, right = -1, bottom = -1;
    for (int y = 0; y < PageHeight; ++y) {
      for (int x = 0; x < PageWidth; ++x) {
        const size_t at = (static_cast<size_t>(y) * PageWidth + x) * 3;
        if (std::equal(&before[at], &before[at] + 3, &after[at])) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    if (right < 0) {
      EXPECT_EQ(image.Width * image.Height, 1) << "image " << i;  // nothing changed
      continue;
    }
    EXPECT_EQ(image.Left, left) << "image " << i;
    EXPECT_EQ(image.Top, top) << "image " << i;
    EXPECT_EQ(image.Width, right - left + 1) << "image " << i;
    EXPECT_EQ(image.Height, bottom - top + 1) << "image " << i;
  }
  // Between frames only the glow lines and the letters change, inside a
  // rectangle of mostly unchanged backdrop: holes in it pay.
  EXPECT_GT(transparent, 0);
  DGifCloseFile(gif, &error);
}

TEST_F(ExportTest, ScaledAndFourByThreeGifs) {
  Shown shown = ShownFrames(0, 3);
  ASSERT_EQ(Exporter({"a.gif", "--frames", "0:3", "--step", "1", "--fps", "50", "--scale", "2"}).status, 0);
  Outcome frames = Shell("convert a.gif -coalesce -depth 8 rgb:-");
  std::vector<Bytes> decoded = RgbFrames(frames.out, 640, 400);
  ASSERT_EQ(decoded.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(decoded[i] == Rgb(shown.pages[i], shown.palette, 2, 2)) << i;

  ASSERT_EQ(Exporter({"b.gif", "--frames", "1:5", "--aspect"}).status, 0);
  Outcome size = Shell("identify -format '%W %H\\n' b.gif");
  EXPECT_EQ(Numbers(size.out), (std::vector<int>{1600, 1200, 1600, 1200}));
}

TEST_F(ExportTest, PngRoundTripsToTheSameIndicesAndPalette) {
  Shown shown = ShownFrames(30, 33);
  ASSERT_EQ(Exporter({"one.png", "--frame", "31", "--scale", "1"}).status, 0);
  DecodedPng one = ReadIndexedPng(Path("one.png"));
  ASSERT_EQ(one.width, PageWidth);
  ASSERT_EQ(one.height, PageHeight);
  EXPECT_TRUE(one.indices == shown.pages[1]);
  ExpectWidenedPalette(one.palette, shown.palette);

  // One file per frame, named by the frame's number.
  ASSERT_EQ(Exporter({"f%04d.png", "--frames", "30:33"}).status, 0);
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"f0030.png", "f0031.png", "f0032.png", "one.png"}));
  for (int i = 0; i < 3; ++i) {
    DecodedPng frame = ReadIndexedPng(Path("f00" + std::to_string(30 + i) + ".png"));
    EXPECT_TRUE(frame.indices == shown.pages[i]) << "frame " << 30 + i;
  }

  // Nearest neighbour at K and at 5K by 6K.
  ASSERT_EQ(Exporter({"big.png", "--frame", "31", "--scale", "3"}).status, 0);
  DecodedPng big = ReadIndexedPng(Path("big.png"));
  EXPECT_EQ(big.width, 960);
  EXPECT_EQ(big.height, 600);
  EXPECT_TRUE(big.indices == Enlarged(shown.pages[1], 3, 3));
  ASSERT_EQ(Exporter({"wide.png", "--frame", "31", "--scale", "2", "--aspect"}).status, 0);
  DecodedPng wide = ReadIndexedPng(Path("wide.png"));
  EXPECT_EQ(wide.width, 3200);
  EXPECT_EQ(wide.height, 2400);
  EXPECT_TRUE(wide.indices == Enlarged(shown.pages[1], 10, 12));
}

TEST_F(ExportTest, LineSheetStacksEveryLineWholeInTheOrderShown) {
  const std::vector<uint32_t> whole = WholeLineFrames();
  const Shown shown = ShownAt(whole);
  struct Case {
    std::vector<std::string> size;
    int width, height;  // of each line's band
  };
  const Case cases[] = {{{"--scale", "1"}, 320, 200}, {{"--scale", "3"}, 960, 600}, {{"--aspect"}, 1600, 1200},
                        {{}, 640, 480}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sheet.png", "--lines"};
    args.insert(args.end(), c.size.begin(), c.size.end());
    Outcome run = Exporter(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"sheet.png"});
    DecodedPng sheet = ReadIndexedPng(Path("sheet.png"));
    ASSERT_EQ(sheet.width, c.width);
    ASSERT_EQ(sheet.height, c.height * static_cast<int>(whole.size()));
    ExpectWidenedPalette(sheet.palette, shown.palette);
    const size_t band = static_cast<size_t>(c.width) * c.height;
    for (size_t line = 0; line < whole.size(); ++line) {
      const Bytes expected = EnlargedTo(shown.pages[line], c.width, c.height);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sheet.indices.begin() + line * band))
          << c.width << "x" << c.height << ": line " << line << " should be frame " << whole[line];
    }
  }
}

TEST_F(ExportTest, LineSheetOfALongAdvertIsLaidOutInColumns) {
  // 64 lines of 29: each line whole 8 × 29 + 140 frames after its frame 0,
  // a line taking 8 × 29 + 276 frames (the first one more).
  const std::string advert = KETTLEBARN_TEST_ADVERT_DIR "/largest";
  std::vector<uint32_t> whole;
  for (uint32_t line = 0; line < 64; ++line) whole.push_back((line == 0 ? 0 : 1) + line * 508 + 372);
  std::vector<uint8_t> room(AdvertRoom, AdvertRoom + AdvertRoomSize);
  ASSERT_TRUE(UseAdvertFolder(advert));
  const Shown shown = ShownAt(whole);
  std::copy(room.begin(), room.end(), AdvertRoom);

  ASSERT_EQ(Exporter({"sheet.png", "--lines", "--scale", "1", "--advert", advert}).status, 0);
  DecodedPng sheet = ReadIndexedPng(Path("sheet.png"));
  // Four columns of sixteen: no viewer refuses 1280 × 3200.
  ASSERT_EQ(sheet.width, 4 * 320);
  ASSERT_EQ(sheet.height, 16 * 200);
  for (int line = 0; line < 64; ++line) {
    const int left = line / 16 * 320, top = line % 16 * 200;
    for (int y = 0; y < 200; ++y) {
      ASSERT_TRUE(std::equal(shown.pages[line].begin() + y * 320, shown.pages[line].begin() + (y + 1) * 320,
                             sheet.indices.begin() + (top + y) * sheet.width + left))
          << "line " << line << ", row " << y;
    }
  }
}

TEST(LineFrames, FallWhereARunShowsTheLines) {
  // A line's frame 0 is the frame whose DrawText starts with TextClock at 0.
  // In its whole-line frame every glyph has been drawn, no flash is left and
  // the fade has not begun.
  StartFreshIntro();
  std::vector<uint32_t> starts;
  std::vector<int> wholeLines;
  for (uint32_t frame = 0; frame < FramesInFirstCycle(); ++frame) {
    if (TextClock == 0) starts.push_back(frame);
    ASSERT_FALSE(starts.empty());
    const uint32_t line = static_cast<uint32_t>(starts.size() - 1);
    RunFrame();
    if (frame != LineWholeFrame(line)) continue;
    wholeLines.push_back(static_cast<int>(line));
    const int length = CurrentLine[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&CurrentLine[1]), length), BuiltAdvertLines()[line]);
    ASSERT_NE(TextClock, TextFinished) << "line " << line << " has ended by frame " << frame;
    EXPECT_GE(TextClock - 1, 8 * length) << "line " << line << ": not every glyph is drawn in frame " << frame;
    for (int i = 0; i < length; ++i) EXPECT_EQ(LetterBright[i], 0) << "line " << line << ", position " << i;
    EXPECT_EQ(FadeLevel, 0) << "line " << line;
  }
  ASSERT_EQ(starts.size(), static_cast<size_t>(static_cast<int>(BuiltAdvertLines().size())));
  for (uint32_t line = 0; line < starts.size(); ++line) EXPECT_EQ(LineStartFrame(line), starts[line]) << line;
  std::vector<int> every(static_cast<int>(BuiltAdvertLines().size()));
  for (int line = 0; line < static_cast<int>(BuiltAdvertLines().size()); ++line) every[line] = line;
  EXPECT_EQ(wholeLines, every);
  EXPECT_EQ(LinesInCycle(), static_cast<uint32_t>(static_cast<int>(BuiltAdvertLines().size())));
}

TEST_F(ExportTest, RawOutputIsThePagesBackToBack) {
  Shown shown = ShownFrames(2, 6);
  std::string expected;
  for (const Bytes& page : shown.pages) expected.append(page.begin(), page.end());

  ASSERT_EQ(Exporter({"a.raw", "--frames", "2:6"}).status, 0);
  EXPECT_TRUE(ReadFile(Path("a.raw")) == expected);
  Outcome piped = Exporter({"-", "--frames", "2:6"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(piped.out == expected);

  Outcome scaled = Exporter({"-", "--frame", "4", "--scale", "2", "--aspect"});
  ASSERT_EQ(scaled.status, 0);
  Bytes big = Enlarged(shown.pages[2], 10, 12);
  EXPECT_TRUE(scaled.out == std::string(big.begin(), big.end()));
}

TEST_F(ExportTest, FailedWritesGiveStatus1AndLeaveNoFile) {
  Outcome missing = Exporter({"no/such/folder/a.gif", "--frames", "0:2"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no/such/folder/a.gif"), std::string::npos) << missing.err;
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});

  // No room: a file size limit stops every format part way. An earlier file
  // at OUTPUT stays as it was.
  Shell("printf old > a.gif && printf old > a.raw && printf old > sheet.png");
  const std::vector<std::vector<std::string>> outputs = {
      {"a.gif", "--frames", "0:40"}, {"a.raw", "--frames", "0:40"}, {"new.gif", "--frames", "0:40"},
      {"sheet.png", "--lines"}};
  for (const auto& args : outputs) {
    Outcome full = Shell("ulimit -f 2 && " + Export(args));
    EXPECT_EQ(full.status, 1) << args[0];
    EXPECT_NE(full.err.find("File too large"), std::string::npos) << args[0] << ": " << full.err;
  }
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"a.gif", "a.raw", "sheet.png"}));
  for (std::string name : {"a.gif", "a.raw", "sheet.png"}) EXPECT_EQ(ReadFile(Path(name)), "old") << name;

  // A sequence whose second file cannot be made keeps none of the others.
  Shell("mkdir in0");
  Outcome sequence = Exporter({"in%d/f.png", "--frames", "0:3"});
  EXPECT_EQ(sequence.status, 1);
  EXPECT_NE(sequence.err.find("in1/f.png"), std::string::npos) << sequence.err;
  EXPECT_EQ(FilesIn(Path("in0")), std::vector<std::string>{});
}

// Starts an export in the background and sends it `signal` once `ready` (a
// shell condition on $pid) holds (or a minute has gone by); a run that does
// not end within 20 s of the signal is killed (status 137).
static std::string SignalledWhen(const std::string& export_command, const std::string& signal,
                                 const std::string& ready) {
  return "( " + export_command + " & pid=$!; for i in $(seq 1200); do " + ready + " && break; sleep 0.05; done; " +
         "sleep 0.3; kill -" + signal + " $pid; { sleep 20; kill -KILL $pid; } >/dev/null 2>&1 & watchdog=$!; " +
         "wait $pid; status=$?; kill $watchdog 2>/dev/null; exit $status )";
}

// Once the export has its output file open.
static std::string SignalledWhileWriting(const std::string& export_command, const std::string& signal) {
  return SignalledWhen(export_command, signal, "ls -l /proc/$pid/fd 2>/dev/null | grep -q \"$PWD/\"");
}

// Once the export has its handler for `signal` in place (the kernel lists
// the signals a process catches): sent earlier, the signal would end it
// before it could clean up, however slowly a loaded machine starts it.
static std::string SignalledOnceCaught(const std::string& export_command, int signal) {
  const std::string number = std::to_string(signal);
  return SignalledWhen(export_command, number,
                       "m=$(awk '/^SigCgt/ {print $2}' /proc/$pid/status 2>/dev/null) && [ -n \"$m\" ] && "
                       "[ $(( 0x$m >> (" + number + " - 1) & 1 )) = 1 ]");
}

TEST_F(ExportTest, StoppedExportLeavesNoFile) {
  Outcome run = Shell(SignalledOnceCaught(Export({"a.gif", "--frames", "0:100000000"}), SIGTERM));
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
}

// Video and animated WebP, decoded by ffmpeg, ImageMagick and the WebP tools.

// The mean difference of two RGB pictures, per component.
static double MeanDifference(const Bytes& a, const Bytes& b) {
  EXPECT_EQ(a.size(), b.size());
  uint64_t sum = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += static_cast<uint64_t>(std::abs(a[i] - b[i]));
  return a.empty() ? 0 : static_cast<double>(sum) / static_cast<double>(a.size());
}

TEST_F(ExportTest, LosslessMkvDecodesToExactlyTheShownFrames) {
  Shown shown = ShownFrames(1, 13);
  ASSERT_EQ(Exporter({"a.mkv", "--frames", "1:13"}).status, 0);
  ASSERT_EQ(Exporter({"big.mkv", "--frames", "1:13", "--size", "640x400"}).status, 0);
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"a.mkv", "big.mkv"}));

  Outcome stream = Shell("ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 a.mkv");
  ASSERT_EQ(stream.status, 0) << stream.err;
  EXPECT_EQ(stream.out, "ffv1,320,200,70/1,12\n");
  Outcome frames = Shell("ffmpeg -v error -i a.mkv -f rawvideo -pix_fmt rgb24 -");
  ASSERT_EQ(frames.status, 0) << frames.err;
  std::vector<Bytes> decoded = RgbFrames(frames.out, PageWidth, PageHeight);
  ASSERT_EQ(decoded.size(), shown.pages.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_TRUE(decoded[i] == Rgb(shown.pages[i], shown.palette)) << "frame " << 1 + i;
  }
  Outcome big = Shell("ffmpeg -v error -i big.mkv -f rawvideo -pix_fmt rgb24 -");
  ASSERT_EQ(big.status, 0) << big.err;
  decoded = RgbFrames(big.out, 640, 400);
  ASSERT_EQ(decoded.size(), shown.pages.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_TRUE(decoded[i] == RgbOf(EnlargedTo(shown.pages[i], 640, 400), shown.palette)) << "frame " << 1 + i;
  }
}

TEST_F(ExportTest, VideosForWatchingAreHdAtTheIntrosRateAndShowItsFrames) {
  // Frame 1 and frame 13 differ (letters come in), so a decoded frame that
  // is nearer its own page than another shows the right one.
  Shown shown = ShownAt({1, 13});
  struct Case {
    const char* name;
    const char* stream;
  };
  const Case cases[] = {
      {"a.mp4", "h264,High,1440,1080,yuv420p,bt709,70/1,13\n"},
      {"a.webm", "vp9,Profile 0,1440,1080,yuv420p,bt709,70/1,13\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Exporter({c.name, "--frames", "1:14"}).status, 0) << c.name;
    Outcome stream = Shell(std::string("ffprobe -v error -count_frames -show_entries "
                                       "stream=codec_name,profile,width,height,pix_fmt,color_space,r_frame_rate,nb_read_frames "
                                       "-of csv=p=0 ") + c.name);
    ASSERT_EQ(stream.status, 0) << stream.err;
    EXPECT_EQ(stream.out, c.stream) << c.name;
    // The first and last frames, brought back to the page's size.
    Outcome frames = Shell(std::string("ffmpeg -v error -i ") + c.name +
                           " -vf 'select=eq(n\\,0)+eq(n\\,12),scale=320:200:flags=area' -fps_mode passthrough "
                           "-f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(frames.status, 0) << frames.err;
    std::vector<Bytes> decoded = RgbFrames(frames.out, PageWidth, PageHeight);
    ASSERT_EQ(decoded.size(), 2u) << c.name;
    const Bytes first = Rgb(shown.pages[0], shown.palette), last = Rgb(shown.pages[1], shown.palette);
    EXPECT_LT(MeanDifference(decoded[0], first), 4) << c.name;
    EXPECT_LT(MeanDifference(decoded[0], first), MeanDifference(decoded[0], last)) << c.name;
    EXPECT_LT(MeanDifference(decoded[1], last), 4) << c.name;
    EXPECT_LT(MeanDifference(decoded[1], last), MeanDifference(decoded[1], first)) << c.name;
  }
  // The MP4's index comes before its data, so that playing starts at once.
  const std::string mp4 = ReadFile(Path("a.mp4"));
  ASSERT_NE(mp4.find("moov"), std::string::npos);
  EXPECT_LT(mp4.find("moov"), mp4.find("mdat"));
}

TEST_F(ExportTest, WebpIsALosslessLoopingAnimationOfTheShownFrames) {
  Shown shown = ShownFrames(1, 13);
  ASSERT_EQ(Exporter({"a.webp", "--frames", "1:13", "--size", "320x200"}).status, 0);
  Outcome info = Shell("webpmux -info a.webp");
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Loop Count : 0"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Number of frames: 12"), std::string::npos) << info.out;
  // Durations in whole milliseconds adding up to 12 frames at 70 a second.
  int played = 0, listed = 0;
  std::istringstream lines(info.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string number, width, height, alpha, x, y;
    int duration;
    if (fields >> number >> width >> height >> alpha >> x >> y >> duration && number.back() == ':') {
      played += duration;
      ++listed;
      EXPECT_NE(line.find("lossless"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(listed, 12);
  EXPECT_NEAR(played, 12 * 1000 / 70, 1);
  Outcome frames = Shell("convert a.webp -coalesce -depth 8 rgb:-");
  ASSERT_EQ(frames.status, 0) << frames.err;
  std::vector<Bytes> decoded = RgbFrames(frames.out, PageWidth, PageHeight);
  ASSERT_EQ(decoded.size(), shown.pages.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_TRUE(decoded[i] == Rgb(shown.pages[i], shown.palette)) << "frame " << 1 + i;
  }
  // Smaller than the GIF of the same frames at the same size and speed.
  ASSERT_EQ(Exporter({"same.gif", "--frames", "1:141"}).status, 0);
  ASSERT_EQ(Exporter({"same.webp", "--frames", "1:141", "--step", "2"}).status, 0);
  EXPECT_LT(ReadFile(Path("same.webp")).size(), ReadFile(Path("same.gif")).size());
}

// The hard ways: signals long before the frames asked for, the intro's pages
// not to be had, targets that cannot be written, names at the file system's
// limit.

TEST_F(ExportTest, SignalsStopTheExportAtAnyFrameAndKeepNothing) {
  struct Case {
    std::vector<std::string> args;
    int signal;
  };
  // Frames written from the start, and frames asked for far beyond where
  // the run is when the signal comes.
  const Case cases[] = {
      {{"a.gif", "--frames", "0:100000000"}, SIGTERM},
      {{"late.png", "--frame", "99999999"}, SIGINT},
      {{"late.gif", "--frames", "50000000:50000010"}, SIGHUP},
      {{"-", "--frames", "90000000:90000001"}, SIGTERM},
  };
  for (const Case& c : cases) {
    // A run that does not end within seconds of the signal is killed
    // (status 137). A background job starts with SIGINT ignored unless told
    // otherwise; an interactive shell's Ctrl-C finds it caught.
    Outcome run = Shell(SignalledOnceCaught("env --default-signal=INT " + Export(c.args) + " > /dev/null", c.signal));
    EXPECT_EQ(run.status, 128 + c.signal) << c.args[0];
    EXPECT_NE(run.err.find("stopped by a signal"), std::string::npos) << c.args[0] << run.err;
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{}) << c.args[0];
  }
}

#ifdef KETTLEBARN_FAIL_PAGE_BLOCKS
TEST_F(ExportTest, PagesNotToBeHadEndTheExportAsAFailureWithNothingLeft) {
  for (const char* output : {"a.gif", "a.mp4", "-"}) {
    for (const char* request : {"1", "2"}) {
      Outcome direct = Shell(std::string("KETTLEBARN_FAIL_PAGE_REQUEST=") + request + " LD_PRELOAD=" +
                             Quote(KETTLEBARN_FAIL_PAGE_BLOCKS) + " " + Export({output, "--frames", "0:10"}) +
                             " > ../stdout.bin");
      EXPECT_EQ(direct.status, 1) << output << " request " << request;
      // Standard output carries pages only, never the error.
      EXPECT_EQ(ReadFile(root_ + "/stdout.bin"), "") << output << " request " << request;
      EXPECT_EQ(std::count(direct.err.begin(), direct.err.end(), '\n'), 1) << direct.err;
      EXPECT_NE(direct.err.find("kettlebarn-export: not enough memory for the intro: Runtime error 203 at 0000:000"),
                std::string::npos)
          << direct.err;
      EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{}) << output << " request " << request;
    }
  }
}
#endif

TEST_F(ExportTest, TargetsThatCannotBeWrittenAreRefusedBeforeAnythingIsWritten) {
  // A directory named like the output: refused at once, not after a run of
  // a hundred million frames.
  Shell("mkdir a.gif a.mkv a.raw && mkdir -p sub/f2.png && printf old > sub/f1.png && printf old > sub/f3.png");
  for (const char* output : {"a.gif", "a.mkv", "a.raw"}) {
    Outcome run = Shell("timeout -s KILL 20 " + Export({output, "--frames", "0:100000000"}));
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_NE(run.err.find(std::string("cannot write '") + output + "': Is a directory"), std::string::npos)
        << run.err;
  }
  // A sequence with one target a directory replaces none of the others.
  Outcome sequence = Exporter({"sub/f%d.png", "--frames", "1:4"});
  EXPECT_EQ(sequence.status, 1);
  EXPECT_NE(sequence.err.find("'sub/f2.png': Is a directory"), std::string::npos) << sequence.err;
  EXPECT_EQ(FilesIn(Path("sub")), (std::vector<std::string>{"f1.png", "f2.png", "f3.png"}));
  EXPECT_EQ(ReadFile(Path("sub/f1.png")), "old");
  EXPECT_EQ(ReadFile(Path("sub/f3.png")), "old");
  // A folder that is a file.
  Outcome notFolder = Exporter({"sub/f1.png/a.gif", "--frames", "0:2"});
  EXPECT_EQ(notFolder.status, 1);
  EXPECT_NE(notFolder.err.find("Not a directory"), std::string::npos) << notFolder.err;
}

TEST_F(ExportTest, NamesAsLongAsTheFileSystemAllowsWork) {
  const long longest = pathconf(folder_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 20);
  const std::string gif = std::string(static_cast<size_t>(longest) - 4, 'g') + ".gif";
  const std::string png = std::string(static_cast<size_t>(longest) - 8, 'p') + "%04d.png";
  ASSERT_EQ(Exporter({gif, "--frames", "1:3"}).status, 0);
  Outcome sequence = Exporter({png, "--frames", "1:3"});
  ASSERT_EQ(sequence.status, 0) << sequence.err;
  const std::string stem(static_cast<size_t>(longest) - 8, 'p');
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{gif, stem + "0001.png", stem + "0002.png"}));
  // One byte more is the file system's refusal, said as such.
  Outcome tooLong = Exporter({"g" + gif, "--frames", "1:3"});
  EXPECT_EQ(tooLong.status, 1);
  EXPECT_NE(tooLong.err.find("File name too long"), std::string::npos) << tooLong.err;
}

TEST_F(ExportTest, ErrorsNameTheFileAskedForAndSayWhenMemoryIsShort) {
  // No room part way: every format's message names OUTPUT, never the
  // temporary file the export was writing.
  for (const char* output : {"v.mp4", "v.webm", "v.mkv", "v.webp", "v.gif"}) {
    Outcome full = Shell("ulimit -f 2 && " + Export({output, "--frames", "0:40", "--size", "320x200"}));
    EXPECT_EQ(full.status, 1) << output;
    EXPECT_NE(full.err.find(std::string("'") + output + "': File too large"), std::string::npos) << full.err;
    EXPECT_EQ(full.err.find("partial"), std::string::npos) << full.err;
  }
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
#ifdef KETTLEBARN_FAIL_PAGE_BLOCKS
  // Address space made short: wherever an encoder fails for it (where depends
  // on the machine's libraries and cores), it says so in those words.
  for (const char* output : {"m.mp4", "m.webm"}) {
    int failures = 0;
    for (int megabytes = 160; megabytes <= 460; megabytes += 20) {
      Outcome run = Shell("ulimit -v " + std::to_string(megabytes * 1024) + " && " + Export({output, "--frames", "0:3"}));
      if (run.status == 127) continue;  // too little to load the libraries at all
      if (run.status == 0) {
        Shell(std::string("rm ") + output);
        continue;
      }
      ++failures;
      EXPECT_EQ(run.status, 1) << output << " at " << megabytes << " MB: " << run.err;
      EXPECT_NE(run.err.find(std::string("'") + output + "': not enough memory\n"), std::string::npos)
          << output << " at " << megabytes << " MB: " << run.err;
      EXPECT_EQ(run.err.find("partial"), std::string::npos) << run.err;
    }
    EXPECT_GT(failures, 0) << output << ": no limit made the encoder fail";
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{}) << output;
  }
#endif
}

TEST_F(ExportTest, NamesTheFolderCannotHoldAreRefusedBeforeAnythingIsWritten) {
  const size_t longest = static_cast<size_t>(pathconf(folder_.c_str(), _PC_NAME_MAX));
  // A single name: refused at once, not after a run of a hundred million
  // frames.
  const std::string gif = std::string(longest - 3, 'g') + ".gif";
  Outcome single = Shell("timeout -s KILL 20 " + Export({gif, "--frames", "0:100000000"}));
  EXPECT_EQ(single.status, 1);
  EXPECT_NE(single.err.find("File name too long"), std::string::npos) << single.err;
  // A sequence whose names outgrow the folder's limit at frame 100: none of
  // its files is written, and the earlier file of frame 95 stays as it was.
  const std::string stem(longest - 6, 'p');
  Shell("printf old > " + stem + "95.png");
  Outcome sequence = Exporter({stem + "%d.png", "--frames", "95:101"});
  EXPECT_EQ(sequence.status, 1);
  EXPECT_NE(sequence.err.find(stem + "100.png': File name too long"), std::string::npos) << sequence.err;
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{stem + "95.png"});
  EXPECT_EQ(ReadFile(Path(stem + "95.png")), "old");
}

static std::string KilledWhileWriting(const std::string& export_command) {
  return SignalledWhileWriting(export_command, "KILL");
}

TEST_F(ExportTest, AKilledExportLeavesNothingBehind) {
  Outcome run = Shell(KilledWhileWriting(Export({"a.raw", "--frames", "0:100000000"})));
  EXPECT_EQ(run.status, 128 + SIGKILL);
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
}

#ifdef KETTLEBARN_NO_UNNAMED_FILES
TEST_F(ExportTest, WithoutUnnamedFilesTheNextExportRemovesWhatAKilledOneLeft) {
  const std::string without = "env LD_PRELOAD=" + Quote(KETTLEBARN_NO_UNNAMED_FILES) + " ";
  // Killed outright, an export leaves its hidden file here...
  Outcome killed = Shell(KilledWhileWriting(without + Export({"a.raw", "--frames", "0:100000000"})));
  EXPECT_EQ(killed.status, 128 + SIGKILL);
  std::vector<std::string> left = FilesIn(folder_);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind(".a.raw.partial-", 0), 0u) << left[0];
  // ... which the next export of that name removes, with and without unnamed
  // files; the hidden file of another export running now is held locked and
  // stays, and so do those of other names.
  Shell("printf x > .a.raw.partial-Held01 && printf x > .b.raw.partial-Other1");
  for (const std::string& prefix : {without, std::string()}) {
    Shell("printf x > .a.raw.partial-Stale1");
    Outcome next = Shell("flock .a.raw.partial-Held01 " + prefix + Export({"a.raw", "--frames", "0:2"}));
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{".a.raw.partial-Held01", ".b.raw.partial-Other1", "a.raw"}))
        << prefix;
  }
  // Without unnamed files the export still writes every format whole.
  for (const char* output : {"b.mp4", "b.gif", "f%d.png"}) {
    Outcome run = Shell(without + Export({output, "--frames", "1:3", "--size", "320x200"}));
    EXPECT_EQ(run.status, 0) << output << run.err;
  }
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{".a.raw.partial-Held01", ".b.raw.partial-Other1", "a.raw",
                                                        "b.gif", "b.mp4", "f1.png", "f2.png"}));
}
#endif

TEST_F(ExportTest, GifsSmallerThanThePageShowTheirPixels) {
  // Below 320 × 200 most changes fall between the pixels shown: every frame
  // still decodes, to the page pixels nearest-neighbour picks.
  const Shown shown = ShownAt({1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29});
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {4, 4}, {7, 1}, {3, 7}, {319, 199}};
  for (const auto& [width, height] : sizes) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    Outcome run = Exporter({"small.gif", "--size", size, "--frames", "1:31"});
    ASSERT_EQ(run.status, 0) << size << run.err;
    Outcome frames = Shell("convert small.gif -coalesce -depth 8 rgb:-");
    ASSERT_EQ(frames.status, 0) << size << frames.err;
    const std::vector<Bytes> decoded = RgbFrames(frames.out, width, height);
    ASSERT_EQ(decoded.size(), shown.pages.size()) << size;
    for (size_t i = 0; i < decoded.size(); ++i) {
      EXPECT_TRUE(decoded[i] == RgbOf(EnlargedTo(shown.pages[i], width, height), shown.palette))
          << size << ", frame " << i;
    }
  }
}

TEST_F(ExportTest, OutputsThatAreFifosAreWrittenIntoDirectly) {
  // The reader gets the same bytes as a file of that format holds, and the
  // FIFO stays a FIFO.
  for (const char* output : {"p.gif", "p.raw"}) {
    const std::string file = std::string("file-") + output;
    ASSERT_EQ(Exporter({file, "--frames", "1:21"}).status, 0) << output;
    Outcome run = Shell(std::string("mkfifo ") + output + " && { timeout 20 cat " + output + " > got & } && " +
                        Export({output, "--frames", "1:21"}) + " && wait && test -p " + output + " && cmp got " + file);
    EXPECT_EQ(run.status, 0) << output << run.err;
    Shell(std::string("rm ") + output + " got " + file);
  }
  // Videos cannot go back to fill in their index there: MP4 carries it in
  // each fragment, Matroska goes without; both play whole.
  for (const char* codec : {"h264", "ffv1"}) {
    const std::string output = std::string("p.") + (codec[0] == 'h' ? "mp4" : "mkv");
    Outcome video = Shell("mkfifo " + output + " && { timeout 20 cat " + output + " > got & } && " +
                          Export({output, "--frames", "1:21", "--size", "320x200"}) + " && wait && " +
                          "ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames -of csv=p=0 got");
    EXPECT_EQ(video.status, 0) << video.err;
    EXPECT_EQ(video.out, std::string(codec) + ",20\n");
    Shell("rm got " + output);
  }
  // An export waiting for a reader stops at a signal.
  Outcome waiting = Shell("mkfifo p.gif && " + SignalledWhen(Export({"p.gif", "--frames", "1:21"}), "TERM",
                                        "grep -q partner /proc/$pid/wchan 2>/dev/null"));
  EXPECT_EQ(waiting.status, 128 + SIGTERM);
  EXPECT_NE(waiting.err.find("stopped by a signal"), std::string::npos) << waiting.err;
}

TEST_F(ExportTest, AFrameOfAMillionByAMillionPixelsStopsAtASignal) {
  Outcome run = Shell(SignalledWhileWriting(Export({"big.png", "--frame", "1", "--size", "1000000x1000000"}), "TERM"));
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_NE(run.err.find("stopped by a signal"), std::string::npos) << run.err;
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
}

TEST(ExportOptions, EvenRatesTakeEveryKthFrameAndOthersSayTheyHitch) {
  auto parse = [](std::vector<const char*> args) {
    args.insert(args.begin(), "kettlebarn-export");
    return ParseExportOptions(static_cast<int>(args.size()), args.data());
  };
  // 70/k, written as people write it: every k-th frame, timed exactly.
  const std::pair<const char*, uint32_t> even[] = {{"70", 1}, {"35", 2}, {"23.3", 3}, {"17.5", 4}, {"14", 5},
                                                   {"11.7", 6}, {"10", 7}, {"23.33", 3}};
  for (const auto& [rate, k] : even) {
    const ParsedOptions parsed = parse({"a.mp4", "--fps", rate, "--frames", "0:70"});
    ASSERT_EQ(parsed.error, "") << rate;
    EXPECT_EQ(parsed.options.notice, "") << rate;
    for (uint32_t i = 0; i < OutputFrameCount(parsed.options); ++i) EXPECT_EQ(IntroFrameOf(parsed.options, i), i * k) << rate;
    EXPECT_EQ(parsed.options.timing.seconds * 70, parsed.options.timing.frames * k) << rate;
  }
  // Any other rate is kept as asked, with the trade said.
  const ParsedOptions thirty = parse({"a.mp4", "--fps", "30"});
  ASSERT_EQ(thirty.error, "");
  EXPECT_EQ(thirty.options.timing.frames, 30u);
  EXPECT_NE(thirty.options.notice.find("hitches"), std::string::npos) << thirty.options.notice;
  EXPECT_NE(thirty.options.notice.find("35 or 23.3"), std::string::npos) << thirty.options.notice;
  EXPECT_NE(parse({"a.mp4", "--fps", "60"}).options.notice.find("70 or 35"), std::string::npos);
  // A rate with a point that is none of 70/k is refused.
  EXPECT_NE(parse({"a.mp4", "--fps", "23.4"}).error, "");
  EXPECT_NE(parse({"a.gif", "--fps", "70"}).error.find("too fast for GIF"), std::string::npos);
  // Byte counts as sites state them.
  const std::pair<const char*, uint64_t> budgets[] = {
      {"4000000", 4000000}, {"4M", 4000000}, {"500k", 500000}, {"256Ki", 262144}, {"10Mi", 10485760}};
  for (const auto& [text, bytes] : budgets) {
    const ParsedOptions parsed = parse({"a.gif", "--max-bytes", text});
    ASSERT_EQ(parsed.error, "") << text;
    EXPECT_EQ(parsed.options.maxBytes, bytes) << text;
  }
  // A place's budget, or a smaller one asked for.
  EXPECT_EQ(parse({"a.gif", "--for", "forum"}).options.maxBytes, 4000000u);
  EXPECT_EQ(parse({"a.gif", "--for", "forum", "--max-bytes", "256Ki"}).options.maxBytes, 262144u);
  EXPECT_EQ(parse({"a.gif", "--for", "forum", "--max-bytes", "5M"}).options.maxBytes, 4000000u);
}

TEST_F(ExportTest, PlacesAndBudgetsRefusedWhereTheyCannotApply) {
  const std::vector<std::vector<std::string>> cases = {
      {"a.gif", "--for", "nowhere"},        {"a.gif", "--for", "x"},          {"a.mp4", "--for", "x", "--size", "640x480"},
      {"a.mp4", "--for", "x", "--fps", "35"}, {"a.mp4", "--for", "x", "--step", "2"}, {"a.gif", "--for", "forum", "--scale", "1"},
      {"a.mkv", "--max-bytes", "4M"},       {"a.png", "--frame", "1", "--max-bytes", "4M"}, {"a.gif", "--max-bytes", "4G"},
      {"a.gif", "--max-bytes", "0"},        {"a.gif", "--max-bytes", "4MB"}, {"my.com", "--for", "x"},
      {"a.gif", "--for", "forum", "--for", "discord"},
  };
  for (const auto& args : cases) {
    Outcome run = Exporter(args);
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1] << " " << args[2];
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
  }
}

// One stream's figures as ffprobe gives them.
struct StreamFacts {
  int width = 0, height = 0;
  double rate = 0;
};

static StreamFacts Probe(const std::string& output) {
  StreamFacts facts;
  int numerator = 0, denominator = 1;
  if (std::sscanf(output.c_str(), "%d,%d,%d/%d", &facts.width, &facts.height, &numerator, &denominator) == 4 &&
      denominator != 0) {
    facts.rate = static_cast<double>(numerator) / denominator;
  }
  return facts;
}

TEST_F(ExportTest, EachPlacesFileMeetsItsPublishedLimits) {
  // The limits as each place publishes them (the strictest where sources
  // differ), apart from the exporter's own table: rate, size, bytes.
  struct Limits {
    const char* place;
    const char* output;
    double lowestRate, highestRate;
    int widest, tallest;
    uint64_t mostBytes;
    bool wholeCycle;  // the GIFs' budgets matter over a whole cycle
  };
  const Limits places[] = {
      {"x", "x.mp4", 0, 40, 1280, 1024, 512000000, false},
      {"mastodon", "m.mp4", 0, 120, 3840, 2160, 40000000, false},
      {"discord", "d.gif", 0, 50, 8192, 8192, 10000000, true},
      {"youtube", "y.mp4", 0, 60, 3840, 2160, 0, false},
      {"instagram", "i.mp4", 23, 60, 1920, 1920, 300000000, false},
      {"facebook", "f.mp4", 0, 30, 2048, 2048, 2000000000, false},
      {"forum", "forum.gif", 0, 50, 8192, 8192, 4000000, true},
  };
  for (const Limits& limits : places) {
    std::vector<std::string> args = {limits.output, "--for", limits.place};
    if (!limits.wholeCycle) args.insert(args.end(), {"--frames", "1:141"});
    Outcome run = Exporter(args);
    ASSERT_EQ(run.status, 0) << limits.place << run.err;
    const uint64_t bytes = ReadFile(Path(limits.output)).size();
    if (limits.mostBytes != 0) {
      EXPECT_LE(bytes, limits.mostBytes) << limits.place;
    }
    const std::string output = limits.output;
    if (output.substr(output.size() - 4) == ".gif") {
      // Delays of 2 centiseconds at least, so that browsers keep them.
      Outcome delays = Shell("identify -format '%T\\n' " + output);
      for (int delay : Numbers(delays.out)) EXPECT_GE(delay, 2) << limits.place;
      Outcome size = Shell("identify -format '%W %H\\n' " + output + " | head -1");
      const std::vector<int> sides = Numbers(size.out);
      ASSERT_EQ(sides.size(), 2u) << limits.place;
      EXPECT_LE(sides[0], limits.widest) << limits.place;
      EXPECT_LE(sides[1], limits.tallest) << limits.place;
    } else {
      Outcome probe = Shell("ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate -of csv=p=0 " +
                            output);
      ASSERT_EQ(probe.status, 0) << probe.err;
      const StreamFacts facts = Probe(probe.out);
      EXPECT_GE(facts.rate, limits.lowestRate) << limits.place << ": " << probe.out;
      EXPECT_LE(facts.rate, limits.highestRate) << limits.place << ": " << probe.out;
      EXPECT_GT(facts.width, 0) << limits.place;
      EXPECT_LE(facts.width, limits.widest) << limits.place;
      EXPECT_LE(facts.height, limits.tallest) << limits.place;
      // Every rate is 70/k: every k-th intro frame, evenly.
      const double k = 70 / facts.rate;
      EXPECT_NEAR(k, std::round(k), 1e-6) << limits.place << ": " << probe.out;
    }
    Shell("rm " + output);
  }
}

TEST_F(ExportTest, ByteBudgetsChooseSizeAndRateOrSayWhyNot) {
  // Small budgets over 2 s: each file fits, and the line says what was chosen.
  const std::pair<const char*, uint64_t> cases[] = {
      {"b.gif", 150000}, {"b.webp", 60000}, {"b.mp4", 40000}, {"b.webm", 40000}};
  for (const auto& [output, budget] : cases) {
    Outcome run = Exporter({output, "--frames", "1:141", "--max-bytes", std::to_string(budget)});
    ASSERT_EQ(run.status, 0) << output << run.err;
    const uint64_t bytes = ReadFile(Path(output)).size();
    EXPECT_LE(bytes, budget) << output;
    EXPECT_GT(bytes, budget / 4) << output << ": far below what was allowed";
    EXPECT_NE(run.err.find(std::string("'") + output + "': "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" frames a second"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::to_string(bytes) + " bytes"), std::string::npos) << run.err;
  }
  // A budget the export meets as it is leaves it as it is: the same bytes.
  ASSERT_EQ(Exporter({"plain.gif", "--frames", "1:41"}).status, 0);
  ASSERT_EQ(Exporter({"roomy.gif", "--frames", "1:41", "--max-bytes", "10M"}).status, 0);
  EXPECT_EQ(ReadFile(Path("plain.gif")), ReadFile(Path("roomy.gif")));
  // Too few bytes for even the smallest choice: status 1, one line, no file.
  Outcome tight = Exporter({"t.gif", "--frames", "1:141", "--max-bytes", "1000"});
  EXPECT_EQ(tight.status, 1);
  EXPECT_EQ(std::count(tight.err.begin(), tight.err.end(), '\n'), 1) << tight.err;
  EXPECT_NE(tight.err.find("cannot make 't.gif' fit in 1000 bytes"), std::string::npos) << tight.err;
  EXPECT_FALSE(std::ifstream(Path("t.gif")).good());
}

TEST_F(ExportTest, ALongSequenceHasTheOpenFilesItNeedsOrIsRefusedAtOnce) {
  // Its files stay open until all are written: the soft limit is raised as
  // far as the hard one allows...
  Outcome raised = Shell("ulimit -Sn 64 && " + Export({"f%03d.png", "--frames", "1:201", "--scale", "1"}));
  EXPECT_EQ(raised.status, 0) << raised.err;
  EXPECT_EQ(FilesIn(folder_).size(), 200u);
  Shell("rm f*.png");
  // ... and beyond that the sequence is refused before anything is written.
  Outcome refused = Shell("ulimit -n 64 && " + Export({"f%03d.png", "--frames", "1:201", "--scale", "1"}));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("in parts with --frames"), std::string::npos) << refused.err;
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
}
