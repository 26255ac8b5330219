// kettlebarn-intro-facts [--advert DIR]: prints, as one JSON object, the
// figures of the intro that the script-driven tests (DOS, browser) need and
// that follow from its advert, so that no script types them again.
#include <cstdio>
#include <string>
#include <vector>

#include "advert_block/advert_block.h"
#include "converter/advert_option.h"
#include "text/cycle.h"

int main(int argc, char** argv) {
  const AdvertOption advert = TakeAdvertOption(argc, argv);
  if (advert.error != nullptr || argc > 1 || (advert.folder != nullptr && !UseAdvertFolder(advert.folder))) return 2;
  if (!ProgramAdvertIsSound("kettlebarn-intro-facts")) return AdvertFaultStatus;
  std::printf("{\"framesInCycle\": %u, \"framesInFirstCycle\": %u, \"firstLineWholeFrame\": %u, \"palette\": [",
              FramesInCycle(), FramesInFirstCycle(), LineWholeFrame(0));
  const uint8_t* palette = AdvertPalette(AdvertRoom);
  for (int i = 0; i < AdvertPaletteEntries; ++i) {
    std::printf("%s[%d, %d, %d]", i == 0 ? "" : ", ", palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  }
  std::printf("]}\n");
  return 0;
}
