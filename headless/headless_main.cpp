// kettlebarn-headless: the intro with a scripted keyboard and no display.
//
//   kettlebarn-headless [--advert DIR] [FRAMES]
//
// Runs FRAMES frames (default: the first whole cycle of the text lines),
// with Escape pressed during the last, and exits with the intro's status.
// --advert DIR plays that folder's advert instead of the program's own.
#include <cstdio>
#include <cstdlib>

#include "converter/advert_option.h"
#include "headless/headless.h"
#include "main/intro.h"
#include "text/cycle.h"

int main(int argc, char** argv) {
  if (const int status = PrepareAdvert(argc, argv, "kettlebarn-headless")) return status;
  if (argc > 2) {
    std::fprintf(stderr, "usage: kettlebarn-headless [--advert DIR] [FRAMES]\n");
    return 2;
  }
  long frames = FramesInFirstCycle();
  if (argc == 2) {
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
