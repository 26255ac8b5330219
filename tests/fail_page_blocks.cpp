// Loaded into a program with LD_PRELOAD: requests for a block of 64001 bytes
// (a page block) fail, as when memory is short; every other request is served
// as usual. KETTLEBARN_FAIL_PAGE_REQUEST=N fails only the N-th page request
// (1 for the first); without it every page request fails.
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(size_t size);

static int pageRequests = 0;

extern "C" void* malloc(size_t size) {
  if (size != 64001) return __libc_malloc(size);
  ++pageRequests;
  const char* only = std::getenv("KETTLEBARN_FAIL_PAGE_REQUEST");
  if (only != nullptr && std::atoi(only) != pageRequests) return __libc_malloc(size);
  return nullptr;
}
