// The block helpers the compiler may call for copies and fills of its own.
// Its own block moves take ES to equal DS, and so do these.
#include <cstddef>

extern "C" void* memcpy(void* destination, const void* source, size_t size) {
  void* to = destination;
  asm volatile("cld\n\trep movsb" : "+D"(to), "+S"(source), "+c"(size) : : "memory");
  return destination;
}

extern "C" void* memmove(void* destination, const void* source, size_t size) {
  if (destination <= source) return memcpy(destination, source, size);
  // Overlapping with the destination above: copy from the last byte down.
  auto* to = static_cast<char*>(destination) + size - 1;
  const auto* from = static_cast<const char*>(source) + size - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
  return destination;
}

extern "C" void* memset(void* destination, int value, size_t size) {
  void* to = destination;
  asm volatile("cld\n\trep stosb" : "+D"(to), "+c"(size) : "a"(value) : "memory");
  return destination;
}
