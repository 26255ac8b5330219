// The block helpers the compiler may call for block moves of its own; with
// bulk memory the built-ins become single instructions.
#include <cstddef>

extern "C" void* memcpy(void* destination, const void* source, size_t size) {
  __builtin_memcpy(destination, source, size);
  return destination;
}

extern "C" void* memmove(void* destination, const void* source, size_t size) {
  __builtin_memmove(destination, source, size);
  return destination;
}

extern "C" void* memset(void* destination, int value, size_t size) {
  __builtin_memset(destination, value, size);
  return destination;
}
