// Loaded into a program with LD_PRELOAD: every request for a block of 64001
// bytes (a page block) fails, as when memory is short; every other request is
// served as usual.
#include <cstddef>

extern "C" void* __libc_malloc(size_t size);

extern "C" void* malloc(size_t size) { return size == 64001 ? nullptr : __libc_malloc(size); }
