// What the Windows host takes of the C++ library, in place of the library's
// own: its allocation and its one length check would bring exceptions, the
// terminate handler and the name demangler with them, over 400 KB of program
// for failures this program cannot recover from anyway.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <new>

#include "windows/console_output.h"

[[noreturn]] static void StopWithoutMemory() {
  constexpr char Message[] = "kettlebarn: out of memory\r\n";
  WriteToStandardError(Message, sizeof Message - 1);
  ExitProcess(1);
}

void* operator new(std::size_t size) {
  void* block = HeapAlloc(GetProcessHeap(), 0, size == 0 ? 1 : size);
  if (block == nullptr) StopWithoutMemory();
  return block;
}

void operator delete(void* block) noexcept {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace std {
// A vector asked for more elements than it can hold: only a fault could.
void __throw_length_error(const char*) { StopWithoutMemory(); }
}  // namespace std
