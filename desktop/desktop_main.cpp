// kettlebarn: the intro on the desktop, full screen or in a window.
//
//   kettlebarn [--advert DIR]
//
// --advert DIR plays that folder's advert instead of the program's own; any
// other argument is ignored. Escape, closing the window or its destruction
// by another client ends the run with status 0; Alt+Enter and F11 switch
// between full screen and a window. Without a display it says so on standard
// error and exits with status 1.
#include <cstdio>

#include "advert_block/advert_block.h"
#include "converter/advert_option.h"
#include "main/intro.h"

int main(int argc, char** argv) {
  const AdvertOption advert = TakeAdvertOption(argc, argv);
  if (advert.error != nullptr) {
    std::fprintf(stderr, "kettlebarn: %s\n", advert.error);
    return 2;
  }
  if (advert.folder != nullptr && !UseAdvertFolder(advert.folder)) return 2;
  if (!ProgramAdvertIsSound("kettlebarn")) return AdvertFaultStatus;
  return RunIntro();
}
