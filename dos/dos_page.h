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
