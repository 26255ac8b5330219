// Pages and page references: the only way the core touches a page.
//
// A page is 320 × 200 palette indices, row by row. Drawing code holds a
// PageRef and reads, writes and adds through the operations below, so the
// same code works where a reference is a pointer and where it is a segment.
#pragma once
#include <cstdint>

constexpr uint16_t PageWidth = 320;
constexpr uint16_t PageHeight = 200;
constexpr uint16_t PageSize = 64000;

#if defined(KETTLEBARN_PAGE_REF_HEADER)
// A host whose pages are not flat memory (DOS: a segment each) brings its own
// PageRef, PageGet, PagePut and PageAdd; its build names the header.
#include KETTLEBARN_PAGE_REF_HEADER
#else

// On flat-memory hosts a reference is the address of the page's first byte.
// Offsets are 0 to 63999; taking them as int lets compilers see that the
// offsets of a row follow each other, and turn row loops into vector code.
struct PageRef {
  uint8_t* base;
};

inline uint8_t PageGet(PageRef page, int offset) { return page.base[offset]; }

inline void PagePut(PageRef page, int offset, uint8_t value) { page.base[offset] = value; }

// Pixel additions wrap at 256.
inline void PageAdd(PageRef page, int offset, uint8_t amount) {
  page.base[offset] = static_cast<uint8_t>(page.base[offset] + amount);
}

#endif
