// The frame-dump variant of the DOS screen: instead of leaving frames on the
// display it writes the screen of chosen frames to files, so that a run under
// an emulator can be compared byte for byte with the native frames.
//
//   KFRAMES.COM N1 N2 ...
//
// writes the screen as shown in frame Nk (from 0) to FRnnnnnn.BIN in the
// current directory, and the keyboard reads Escape once the last of them has
// been shown. Up to MaxFrames numbers, ascending. TICKS.TXT then holds the
// number of frames shown after frame 0 and the BIOS timer ticks they took,
// for measuring the frame rate.
#include <cstdint>

#include "dos/dos_calls.h"
#include "screen/screen.h"

constexpr uint8_t MaxFrames = 32;
constexpr uint16_t CommandTailLength = 0x80;  // in the program segment prefix
constexpr uint16_t CommandTail = 0x81;

static uint32_t wantedFrames[MaxFrames];  // frame numbers from the command tail
static uint8_t wantedCount = 0;
static uint8_t nextWanted = 0;   // the first of wantedFrames not written yet
static uint32_t framesShown = 0;
static bool tailRead = false;
static uint32_t firstTick = 0;  // the BIOS timer when frame 0 was shown

static void ReadCommandTail() {
  tailRead = true;
  const auto* tail = reinterpret_cast<const char*>(CommandTail);
  const uint8_t length = *reinterpret_cast<const uint8_t*>(CommandTailLength);
  bool inNumber = false;
  for (uint8_t i = 0; i < length; ++i) {
    const char c = tail[i];
    if (c >= '0' && c <= '9') {
      if (!inNumber) {
        if (wantedCount == MaxFrames) return;
        wantedFrames[wantedCount++] = 0;
        inNumber = true;
      }
      wantedFrames[wantedCount - 1] = wantedFrames[wantedCount - 1] * 10 + static_cast<uint32_t>(c - '0');
    } else {
      inNumber = false;
    }
  }
}

static void WriteScreenFile(uint32_t frame) {
  char name[] = "FR000000.BIN";
  for (int digit = 7; digit >= 2; --digit) {
    name[digit] = static_cast<char>('0' + frame % 10);
    frame /= 10;
  }
  const uint16_t handle = DosCreate(name);
  if (handle == 0) return;
  DosWrite(handle, ScreenPage().segment, 0, PageSize);
  DosClose(handle);
}

static char* AppendDecimal(char* out, uint32_t value) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

static void WriteTicksFile(uint32_t ticks) {
  char text[32];
  char* end = AppendDecimal(text, framesShown);
  *end++ = ' ';
  end = AppendDecimal(end, ticks);
  *end++ = '\r';
  *end++ = '\n';
  const uint16_t handle = DosCreate("TICKS.TXT");
  if (handle == 0) return;
  DosWrite(handle, DataSegment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(text)),
           static_cast<uint16_t>(end - text));
  DosClose(handle);
}

void PresentScreen() {
  // The clock is read before any file is written, so that the files cost
  // the timing nothing but the writes of frames before the last.
  const uint32_t now = BiosTicks();
  if (!tailRead) {
    ReadCommandTail();
    firstTick = now;
  }
  if (nextWanted < wantedCount && wantedFrames[nextWanted] == framesShown) {
    WriteScreenFile(framesShown);
    if (++nextWanted == wantedCount) WriteTicksFile(now - firstTick);
  }
  ++framesShown;
}

// Escape once every wanted frame is written, and not before.
uint8_t ReadScanCode() { return nextWanted >= wantedCount && tailRead ? EscapePressed : 0; }
