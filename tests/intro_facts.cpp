// kettlebarn-intro-facts: prints, as one JSON object, the figures of the
// shipped intro that the script-driven tests (DOS, browser) need and that
// follow from its data, so that no script types them again.
#include <cstdio>

#include "text/cycle.h"

int main() {
  std::printf("{\"framesInCycle\": %u, \"framesInFirstCycle\": %u}\n", FramesInCycle, FramesInFirstCycle);
  return 0;
}
