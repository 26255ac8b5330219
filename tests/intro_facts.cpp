// kettlebarn-intro-facts: prints, as one JSON object, the figures of the
// intro that the script-driven tests (DOS, browser) need and that
// follow from its data, so that no script types them again.
#include <cstdio>

#include "advert/palette.h"
#include "text/cycle.h"

int main() {
  std::printf("{\"framesInCycle\": %u, \"framesInFirstCycle\": %u, \"firstLineWholeFrame\": %u, \"palette\": [",
              FramesInCycle, FramesInFirstCycle, LineWholeFrame(0));
  for (int i = 0; i < 96; ++i) {
    std::printf("%s[%d, %d, %d]", i == 0 ? "" : ", ", AdvertPalette[i][0], AdvertPalette[i][1], AdvertPalette[i][2]);
  }
  std::printf("]}\n");
  return 0;
}
