// Page references on DOS: a real-mode segment, the page lying at offsets 0
// to 63999 of it. The DOS build names this header to screen/page.h.
//
// Each operation loads FS with the page's segment and moves through it, so
// DS and ES keep the values the compiled code relies on, and nothing else in
// the program has to leave FS alone. The offset is addressed zero-extended
// to 32 bits; it never reaches the end of the segment.
#pragma once
#include <cstdint>

struct PageRef {
  uint16_t segment;
};

// Code, data and stack share one 64 KiB segment: no room for a scaled light
// spot per level.
constexpr bool RoomForScaledSpots = false;

// Stands in the operations' constraints for the memory of all pages: the
// reads depend on it and the writes change it, so the compiler keeps them in
// program order without forgetting everything else it holds in registers.
inline uint8_t PageMemory;

inline uint8_t PageGet(PageRef page, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "rm"(page.segment), "r"(uint32_t{offset}), "m"(PageMemory));
  return value;
}

inline void PagePut(PageRef page, uint16_t offset, uint8_t value) {
  asm volatile("movw %w1, %%fs\n\tmovb %3, %%fs:(%k2)"
               : "+m"(PageMemory)
               : "rm"(page.segment), "r"(uint32_t{offset}), "qi"(value));
}

// Pixel additions wrap at 256: the byte add drops the carry.
inline void PageAdd(PageRef page, uint16_t offset, uint8_t amount) {
  asm volatile("movw %w1, %%fs\n\taddb %3, %%fs:(%k2)"
               : "+m"(PageMemory)
               : "rm"(page.segment), "r"(uint32_t{offset}), "qi"(amount)
               : "cc");
}

// Adds a glow: centre to the byte at offset, side to the bytes before and
// after it, each wrapping at 256; one segment load for the three.
inline void PageAddGlow(PageRef page, uint16_t offset, uint8_t centre, uint8_t side) {
  asm volatile(
      "movw %w1, %%fs\n\t"
      "addb %3, %%fs:(%k2)\n\t"
      "addb %4, %%fs:-1(%k2)\n\t"
      "addb %4, %%fs:1(%k2)"
      : "+m"(PageMemory)
      : "rm"(page.segment), "r"(uint32_t{offset}), "qi"(centre), "qi"(side)
      : "cc");
}

// For each four pixels of a glyph row, from the row byte's high nibble down:
// 0FFh in the bytes whose bit is set, leftmost pixel in the lowest byte.
inline constexpr uint32_t NibbleBytes[16] = {
    0x00000000, 0xFF000000, 0x00FF0000, 0xFFFF0000, 0x0000FF00, 0xFF00FF00, 0x00FFFF00, 0xFFFFFF00,
    0x000000FF, 0xFF0000FF, 0x00FF00FF, 0xFFFF00FF, 0x0000FFFF, 0xFF00FFFF, 0x00FFFFFF, 0xFFFFFFFF};

// Sets the byte at offset + c to value for each bit 7 − c set in bits, and
// leaves the others as they are: each half of the row is read and written as
// one double word, p xor ((p xor value) and mask).
inline void PageSetBits(PageRef page, uint16_t offset, uint8_t bits, uint8_t value) {
  const uint32_t values = value * 0x01010101u;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movl %%fs:(%k2), %%eax\n\t"
      "xorl %3, %%eax\n\t"
      "andl %4, %%eax\n\t"
      "xorl %%eax, %%fs:(%k2)\n\t"
      "movl %%fs:4(%k2), %%eax\n\t"
      "xorl %3, %%eax\n\t"
      "andl %5, %%eax\n\t"
      "xorl %%eax, %%fs:4(%k2)"
      : "+m"(PageMemory)
      : "rm"(page.segment), "r"(uint32_t{offset}), "r"(values), "rm"(NibbleBytes[bits >> 4]),
        "rm"(NibbleBytes[bits & 15])
      : "eax", "cc");
}

// Adds count samples of a light spot to the bytes from offset on: a byte
// under a sample of 0 stays as it is, the others take the sum, wrapped at 256
// and then stopped at limit. (The DOS program has no room for scaled spots
// and adds them scaled, below; this is the plain form of the contract.)
inline void PageAddLight(PageRef page, uint16_t offset, const uint8_t* samples, uint16_t count, uint8_t limit) {
  for (uint16_t c = 0; c < count; ++c) {
    if (samples[c] == 0) continue;
    const uint8_t sum = static_cast<uint8_t>(PageGet(page, static_cast<uint16_t>(offset + c)) + samples[c]);
    PagePut(page, static_cast<uint16_t>(offset + c), sum < limit ? sum : limit);
  }
}

// Adds count lit samples of a light spot to the bytes from offset on: sample
// c is scale[lights[2 * c]] (every other entry of a table row), at least 1,
// and each sum wraps at 256 and then stops at limit. The string and table
// instructions take a sample in two steps (LODSW steps over the skipped
// entry, XLAT scales) and STOSB stores and moves on; ES holds the page only
// within this block, which puts it back before the compiler's code runs
// again. Two samples a turn of the loop.
inline void PageAddScaledLight(PageRef page, uint16_t offset, const uint8_t* lights, const uint8_t* scale,
                               uint16_t count, uint8_t limit) {
  uint32_t pixel = offset;
  uint32_t left = count;
#define KETTLEBARN_ADD_SCALED_SAMPLE(label) \
  "lodsw\n\t"                             \
  "xlatb\n\t"                             \
  "addb %%es:(%%di), %%al\n\t"            \
  "cmpb %[limit], %%al\n\t"               \
  "jb " label "f\n\t"                     \
  "movb %[limit], %%al\n"                  \
  label ":\n\t"                           \
  "stosb\n\t"
  asm volatile(
      // The segment is read before the push, which moves the stack that
      // the compiler may have placed it on.
      "movw %w[segment], %%ax\n\t"
      "pushw %%es\n\t"
      "movw %%ax, %%es\n\t"
      "shrl $1, %%ecx\n\t"
      "jnc 1f\n\t"
      KETTLEBARN_ADD_SCALED_SAMPLE("4")
      "jecxz 3f\n"
      "1:\n\t"
      KETTLEBARN_ADD_SCALED_SAMPLE("5")
      KETTLEBARN_ADD_SCALED_SAMPLE("6")
      "loop 1b\n"
      "3:\n\t"
      "popw %%es"
      : "+m"(PageMemory), "+S"(lights), "+D"(pixel), "+c"(left)
      : [segment] "rm"(page.segment), "b"(scale), [limit] "q"(limit)
      : "eax", "cc", "memory");
#undef KETTLEBARN_ADD_SCALED_SAMPLE
}
