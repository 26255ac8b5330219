// Keeps shown frames at least one period apart on average, for the hosts
// with a window (desktop, Windows) whose display may not pace them. Times are
// ticks of any steady clock.
#pragma once
#include <cstdint>

// The refresh of mode 13h: the intro never shows more frames a second than
// the PC's display did. The exporter plays its videos at this rate too.
constexpr uint32_t ModeRefreshRate = 70;

struct FramePacer {
  uint64_t deadline = 0;  // earliest time the next frame may be shown; 0 before the first
};

// Called just before a frame is shown, at time now. Returns how long to wait
// before showing it. A frame that comes late is shown at once; the frames
// after a stall keep the period instead of catching up in a burst.
uint64_t TimeBeforeNextFrame(FramePacer& pacer, uint64_t now, uint64_t period);
