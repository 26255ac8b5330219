// The system boundary in the WebAssembly module: the two page blocks live in
// the module's memory, so a run's requests never fail.
#include "screen/system.h"
#include "web/web.h"

// The two page blocks a run asks for, one byte more than a page each as the
// intro always asked for. A fresh run takes them again from the start.
static uint8_t pageBlocks[2][PageSize + 1];
static int blocksHandedOut = 0;

void ReleasePageBlocks() { blocksHandedOut = 0; }

bool RequestPageBlock(PageRef* page) {
  if (blocksHandedOut == 2) return false;
  page->base = pageBlocks[blocksHandedOut++];
  return true;
}

// Unreachable, as no request fails; should it ever be reached, the module
// traps and the page reports the failure.
void StopWithRuntimeError(uint8_t, uint16_t) { __builtin_trap(); }

static const char* advertFault = nullptr;

// The start traps; the page then asks for the line and shows it.
void StopWithAdvertFault(const char* message) {
  advertFault = message;
  __builtin_trap();
}

const char* AdvertFaultMessage() { return advertFault; }
