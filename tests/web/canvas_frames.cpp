// kettlebarn-canvas-frames [--advert ADVERT] DIR FRAME...
//
// Writes the given frames of a fresh headless run (of the advert in folder
// ADVERT where given) to DIR/frame-N.rgba as a
// canvas shows them: 320 × 200 pixels, each red, green, blue and 255, the
// palette widened as every host widens it. The browser tests compare the web
// page with these.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "converter/advert_option.h"
#include "main/intro.h"
#include "headless/headless.h"

int main(int argc, char** argv) {
  const AdvertOption advert = TakeAdvertOption(argc, argv);
  if (argc < 3 || advert.error != nullptr) {
    std::fprintf(stderr, "usage: kettlebarn-canvas-frames [--advert ADVERT] DIR FRAME...\n");
    return 2;
  }
  if (advert.folder != nullptr && !UseAdvertFolder(advert.folder)) return 2;
  const std::string directory = argv[1];
  std::set<uint32_t> wanted;
  for (int i = 2; i < argc; ++i) wanted.insert(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));

  bool written = true;
  ResetHeadlessScreen();
  SetShowHandler([&](uint32_t frame, const uint8_t* screen, const Palette& palette) {
    if (wanted.count(frame) == 0) return;
    static uint8_t pixels[PageSize * 4];
    for (int i = 0; i < PageSize; ++i) {
      for (int c = 0; c < 3; ++c) pixels[i * 4 + c] = WidenComponent(palette[screen[i] * 3 + c]);
      pixels[i * 4 + 3] = 255;
    }
    const std::string path = directory + "/frame-" + std::to_string(frame) + ".rgba";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    written = written && file != nullptr && std::fwrite(pixels, sizeof pixels, 1, file) == 1;
    written = file != nullptr && std::fclose(file) == 0 && written;
  });
  PressEscapeInFrame(*wanted.rbegin());
  RunIntro();
  if (!written) std::fprintf(stderr, "kettlebarn-canvas-frames: cannot write to %s\n", directory.c_str());
  return written ? 0 : 1;
}
