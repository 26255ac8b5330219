// The PC's ports and the DOS services, for the DOS start-up and platform
// layer. Everything here runs in real mode with DS = ES = SS = CS.
#pragma once
#include <cstdint>

inline void OutByte(uint16_t port, uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(value), "d"(port));
}

inline uint8_t InByte(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "d"(port));
  return value;
}

// Writes length bytes at segment:offset to a DOS file handle (1 is standard
// output). Returns false if DOS reports an error or writes fewer bytes.
inline bool DosWrite(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
  uint16_t written;
  bool failed;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[segment], %%ds\n\t"
      "movb $0x40, %%ah\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "=a"(written), "=@ccc"(failed)
      : "b"(handle), "c"(length), "d"(offset), [segment] "S"(segment)
      : "memory");
  return !failed && written == length;
}

// The program's own data segment, for DosWrite of its variables.
inline uint16_t DataSegment() {
  uint16_t segment;
  asm("movw %%ds, %w0" : "=r"(segment));
  return segment;
}

// Creates (or truncates) the file named by a zero-terminated path and
// returns its handle, or 0 if DOS refuses.
inline uint16_t DosCreate(const char* path) {
  uint16_t result;
  bool failed;
  asm volatile("movb $0x3c, %%ah\n\tint $0x21"
               : "=a"(result), "=@ccc"(failed)
               : "c"(uint16_t{0}), "d"(path)
               : "memory");
  return failed ? 0 : result;
}

inline void DosClose(uint16_t handle) {
  uint16_t ignored;
  asm volatile("movb $0x3e, %%ah\n\tint $0x21" : "=a"(ignored) : "b"(handle) : "cc", "memory");
}

// Asks DOS for a block of paragraphs × 16 bytes; its segment, or 0 if the
// memory is not there.
inline uint16_t DosAllocate(uint16_t paragraphs) {
  uint16_t result;
  bool failed;
  asm volatile("movb $0x48, %%ah\n\tint $0x21"
               : "=a"(result), "=@ccc"(failed), "+b"(paragraphs)
               :
               : "memory");
  return failed ? 0 : result;
}

[[noreturn]] inline void DosExit(uint8_t status) {
  asm volatile("movb $0x4c, %%ah\n\tint $0x21" : : "a"(status));
  __builtin_unreachable();
}

// The BIOS timer count at 0040:006Ch: 18.2065 ticks a second since midnight.
inline uint32_t BiosTicks() {
  uint32_t ticks;
  asm volatile("movw %w1, %%fs\n\tmovl %%fs:0x6c, %0" : "=r"(ticks) : "r"(uint16_t{0x40}));
  return ticks;
}
