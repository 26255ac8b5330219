// The screen boundary on a PC with VGA under DOS: the BIOS mode switch, the
// DAC ports, display memory at A000h, the keyboard controller's data port,
// and page blocks from DOS.
#include "dos/dos_calls.h"
#include "main/runtime_error.h"
#include "screen/screen.h"

constexpr uint16_t DisplaySegment = 0xA000;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;
constexpr uint16_t KeyboardDataPort = 0x60;
constexpr uint16_t PageBlockParagraphs = 4001;  // 64001 bytes
constexpr uint16_t StandardOutput = 1;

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

// The frame-dump build (dos/frame_dump.cpp) brings its own showing and key.
#if !defined(KETTLEBARN_DOS_FRAME_DUMP)

uint8_t ReadScanCode() { return InByte(KeyboardDataPort); }

// The screen shows display memory as it is written.
void PresentScreen() {}

#endif

PageRef ScreenPage() { return PageRef{DisplaySegment}; }

bool RequestPageBlock(PageRef* page) {
  // DOS blocks start on a paragraph, so the page takes the whole segment.
  const uint16_t segment = DosAllocate(PageBlockParagraphs);
  if (segment == 0) return false;
  page->segment = segment;
  return true;
}

// Never inlined: its return address is the place of the failed request.
[[gnu::noinline]] void StopWithRuntimeError(uint8_t code, uint16_t) {
  // A .COM program is a single segment, so the segment counted from the
  // program's first is always 0000. The offset is where this call returns
  // to, and the frame driver makes it right at the request that failed.
  const auto offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
  char message[RuntimeErrorMessageSize];
  const uint8_t length = FormatRuntimeError(message, code, 0, offset);
  DosWrite(StandardOutput, DataSegment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(message)), length);
  DosExit(code);
}
