// kettlebarn-headless: the intro with a scripted keyboard and no display.
//
//   kettlebarn-headless [FRAMES]
//
// Runs FRAMES frames (default: the first whole cycle of the text lines),
// with Escape pressed during the last, and exits with the intro's status.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "headless/headless.h"
#include "main/intro.h"
#include "text/cycle.h"

int main(int argc, char** argv) {
  long frames = FramesInFirstCycle;
  if (argc > 1) {
    char* end = nullptr;
    frames = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || frames < 1 || frames > 100000000) {
      std::fprintf(stderr, "kettlebarn-headless: FRAMES must be a whole number from 1 to 100000000\n");
      return 2;
    }
  }
  ResetHeadlessScreen();
  PressEscapeInFrame(static_cast<uint32_t>(frames - 1));
  return RunIntro();
}
