#include "display/frame_pacer.h"

uint64_t TimeBeforeNextFrame(FramePacer& pacer, uint64_t now, uint64_t period) {
  if (pacer.deadline != 0 && now < pacer.deadline) {
    const uint64_t wait = pacer.deadline - now;
    pacer.deadline += period;
    return wait;
  }
  // Slightly late frames keep the cadence; later ones start it afresh.
  if (pacer.deadline != 0 && now - pacer.deadline < period) {
    pacer.deadline += period;
  } else {
    pacer.deadline = now + period;
  }
  return 0;
}
