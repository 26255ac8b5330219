#include "tests/intro_runner.h"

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
