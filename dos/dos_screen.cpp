// The screen boundary on a PC with VGA under DOS: the BIOS mode switch, the
// DAC ports and display memory at A000h. The keyboard read and the showing of
// frames come from live_display.cpp in KETTLE.COM and from frame_dump.cpp in
// the frame-dump variant.
#include "dos/dos_calls.h"
#include "screen/screen.h"

constexpr uint16_t DisplaySegment = 0xA000;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;

void SetVideoMode(uint8_t mode) {
  // Some video BIOSes change the upper halves of 32-bit registers; keep them.
  asm volatile("pushal\n\tint $0x10\n\tpopal" : : "a"(uint16_t{mode}) : "cc", "memory");
}

void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  OutByte(DacWriteIndexPort, index);
  OutByte(DacDataPort, red);
  OutByte(DacDataPort, green);
  OutByte(DacDataPort, blue);
}

// Both page operations are one 32-bit string instruction from offset 0 up.
// DS and ES are switched to the pages for it and put back at once, since the
// compiled code takes them to be the program's own segment.
void CopyPage(PageRef source, PageRef destination) {
  uint32_t count = PageSize / 4;
  uint32_t from = 0;
  uint32_t to = 0;
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w[source], %%ds\n\t"
      "movw %w[destination], %%es\n\t"
      "cld\n\t"
      "rep movsl\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+c"(count), "+S"(from), "+D"(to)
      : [source] "r"(source.segment), [destination] "r"(destination.segment)
      : "memory");
}

void ClearPage(PageRef page) {
  uint32_t count = PageSize / 4;
  uint32_t to = 0;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w[page], %%es\n\t"
      "cld\n\t"
      "rep stosl\n\t"
      "popw %%es"
      : "+c"(count), "+D"(to)
      : [page] "r"(page.segment), "a"(uint32_t{0})
      : "memory");
}

PageRef ScreenPage() { return PageRef{DisplaySegment}; }
