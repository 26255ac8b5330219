// Linked into the tests' variant of kettlebarn.exe in place of its page
// blocks: KETTLEBARN_FAIL_PAGE_REQUEST=N fails the N-th page request (1 for
// the first), as when memory is short; without it every request fails.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

#include "screen/system.h"

static int pageRequests = 0;

bool RequestPageBlock(PageRef* page) {
  ++pageRequests;
  const char* only = std::getenv("KETTLEBARN_FAIL_PAGE_REQUEST");
  if (only == nullptr || std::atoi(only) == pageRequests) return false;
  void* block = HeapAlloc(GetProcessHeap(), 0, PageSize + 1);
  if (block == nullptr) return false;
  page->base = static_cast<uint8_t*>(block);
  return true;
}
