// The system boundary under DOS: page blocks from DOS's memory, and the
// runtime error written through DOS with the address of the failed request.
#include "advert_block/advert_block.h"
#include "dos/dos_calls.h"
#include "main/runtime_error.h"
#include "screen/system.h"

constexpr uint16_t PageBlockParagraphs = 4001;  // 64001 bytes
constexpr uint16_t StandardOutput = 1;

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

static void WriteText(const char* text) {
  uint16_t length = 0;
  while (text[length] != 0) ++length;
  DosWrite(StandardOutput, DataSegment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(text)), length);
}

void StopWithAdvertFault(const char* message) {
  WriteText("kettlebarn: ");
  WriteText(message);
  WriteText("\r\n");
  DosExit(AdvertFaultStatus);
}
