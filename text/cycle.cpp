#include "text/cycle.h"

#include "advert_block/advert_block.h"

static uint32_t LineLength(uint32_t index) { return AdvertLine(AdvertRoom, static_cast<uint8_t>(index))[0]; }

uint32_t LinesInCycle() { return AdvertLineCount(AdvertRoom); }

uint32_t FramesInCycle() {
  uint32_t frames = 0;
  for (uint32_t line = 0; line < LinesInCycle(); ++line) frames += LineCycleFrames(LineLength(line));
  return frames;
}

uint32_t FramesInFirstCycle() { return FramesInCycle() + 1; }

uint32_t LineStartFrame(uint32_t index) {
  uint32_t frame = index == 0 ? 0 : 1;
  for (uint32_t line = 0; line < index; ++line) frame += LineCycleFrames(LineLength(line));
  return frame;
}

uint32_t LineWholeFrame(uint32_t index) { return LineStartFrame(index) + 8 * LineLength(index) + 140; }
