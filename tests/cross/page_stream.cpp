// kettlebarn-page-stream FIRST:END...
//
// Runs the intro headless and writes to standard output, for every frame from
// FIRST to END - 1 of each range (frames from 0, ranges ascending), the screen
// as shown (64000 bytes) and the palette (256 × 3 components of 6 bits). Built
// natively and for other processors, so that their streams can be compared
// byte for byte.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "headless/headless.h"
#include "main/intro.h"
#include "screen/page.h"

struct FrameRange {
  unsigned long first, end;
};

static bool ParseRange(const char* text, FrameRange& range) {
  char* colon = nullptr;
  range.first = std::strtoul(text, &colon, 10);
  if (colon == text || *colon != ':') return false;
  char* end = nullptr;
  range.end = std::strtoul(colon + 1, &end, 10);
  return end != colon + 1 && *end == '\0' && range.first < range.end;
}

int main(int argc, char** argv) {
  std::vector<FrameRange> ranges;
  for (int i = 1; i < argc; ++i) {
    FrameRange range{};
    if (!ParseRange(argv[i], range) || (!ranges.empty() && range.first < ranges.back().end)) {
      std::fprintf(stderr, "usage: kettlebarn-page-stream FIRST:END... (ascending, not overlapping)\n");
      return 2;
    }
    ranges.push_back(range);
  }
  if (ranges.empty()) {
    std::fprintf(stderr, "usage: kettlebarn-page-stream FIRST:END...\n");
    return 2;
  }
  size_t next = 0;  // the first range not written whole yet
  bool written = true;
  ResetHeadlessScreen();
  SetShowHandler([&](uint32_t frame, const uint8_t* screen, const Palette& palette) {
    if (next < ranges.size() && frame >= ranges[next].first) {
      written = std::fwrite(screen, 1, PageSize, stdout) == PageSize &&
                std::fwrite(palette.data(), 1, palette.size(), stdout) == palette.size() && written;
      if (frame + 1 == ranges[next].end) ++next;
    }
  });
  StartIntro();
  while (next < ranges.size()) RunFrame();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
