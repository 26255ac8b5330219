#include "tests/intro_runner.h"

#include "converter/advert.h"

#include "main/intro.h"
#include "headless/headless.h"
#include "screen/page.h"

void StartFreshIntro() {
  ResetHeadlessScreen();
  StartIntro();
}

void RunUntilFrame(uint32_t frame) {
  while (FramesShown() <= frame) RunFrame();
}

std::vector<uint8_t> PageBytes(const uint8_t* page) { return {page, page + PageSize}; }

const Advert& BuiltAdvert() {
  static const Advert advert = [] {
    AdvertReport report;
    return ReadAdvert(KETTLEBARN_ADVERT_DIR, report);
  }();
  return advert;
}

const std::vector<std::string>& BuiltAdvertLines() { return BuiltAdvert().lines; }
