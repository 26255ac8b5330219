// KETTLE.COM's keyboard read and showing of frames: the keyboard controller's
// data port as it is, and display memory that shows what is written to it.
// The frame-dump variant links frame_dump.cpp in place of this file.
#include "dos/dos_calls.h"
#include "screen/screen.h"

constexpr uint16_t KeyboardDataPort = 0x60;

uint8_t ReadScanCode() { return InByte(KeyboardDataPort); }

// The screen shows display memory as it is written.
void PresentScreen() {}
