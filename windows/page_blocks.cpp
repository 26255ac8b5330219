// The Windows host's page blocks: from the process heap, never released.
// The tests' variant for short memory links a page-block file of its own.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "screen/system.h"

bool RequestPageBlock(PageRef* page) {
  // One byte more than a page, as the intro always asked for; the page starts
  // at the block's first byte.
  void* block = HeapAlloc(GetProcessHeap(), 0, PageSize + 1);
  if (block == nullptr) return false;
  page->base = static_cast<uint8_t*>(block);
  return true;
}
