// Pages and page references: the only way the core touches a page.
//
// A page is 320 × 200 palette indices, row by row. Drawing code holds a
// PageRef and reads, writes and adds through the operations below, so the
// same code works where a reference is a pointer and where it is a segment.
//
// Every page layer supplies all of these, and the same:
//   struct PageRef
//   PageGet, PagePut, PageAdd           one pixel
//   PageAddGlow                         a glow of three pixels
//   PageSetBits                         eight pixels of a glyph row
//   PageAddLight, PageAddScaledLight    a row of a light spot, scaled already or as it is added
//   RoomForScaledSpots                  whether the program has room for every level's scaled spot
// Below, the page layer of flat-memory hosts; one whose pages are not flat
// memory (DOS: a segment each) names its own header instead.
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

// Flat memory leaves room for the light's 64 KiB of scaled spots.
constexpr bool RoomForScaledSpots = true;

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

// Adds a glow: centre to the byte at offset, side to the bytes before and
// after it, each wrapping at 256.
inline void PageAddGlow(PageRef page, int offset, uint8_t centre, uint8_t side) {
  uint8_t* pixel = page.base + offset;
  pixel[-1] = static_cast<uint8_t>(pixel[-1] + side);
  pixel[0] = static_cast<uint8_t>(pixel[0] + centre);
  pixel[1] = static_cast<uint8_t>(pixel[1] + side);
}

// Sets the byte at offset + c to value for each bit 7 − c set in bits, and
// leaves the other seven or fewer bytes as they are.
inline void PageSetBits(PageRef page, int offset, uint8_t bits, uint8_t value) {
  // Without a jump a bit: the eight bytes are read and written as one word
  // under a mask of 0FFh in each byte whose bit is set (bit 7 in the first).
  constexpr uint64_t EachByte = 0x0101010101010101u;
  // The byte at offset + c keeps bit 7 − c: where words are stored low byte
  // first that byte is the word's byte c, where high byte first its byte 7 − c.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  constexpr uint64_t BitOfEachByte = 0x8040201008040201u;
#else
  constexpr uint64_t BitOfEachByte = 0x0102040810204080u;
#endif
  const uint64_t picked = (bits * EachByte) & BitOfEachByte;
  const uint64_t set = ((picked + 0x7F * EachByte) | picked) & (0x80 * EachByte);
  const uint64_t mask = (set >> 7) * 0xFF;
  uint64_t row;
  __builtin_memcpy(&row, page.base + offset, sizeof row);
  row = (row & ~mask) | (value * EachByte & mask);
  __builtin_memcpy(page.base + offset, &row, sizeof row);
}

// Adds count samples of a light spot to the bytes from offset on: a byte
// under a sample of 0 stays as it is, the others take the sum, wrapped at 256
// and then stopped at limit.
inline void PageAddLight(PageRef page, int offset, const uint8_t* samples, int count, uint8_t limit) {
  uint8_t* pixel = page.base + offset;
  for (int c = 0; c < count; ++c) {
    const uint8_t s = samples[c];
    const uint8_t sum = static_cast<uint8_t>(pixel[c] + s);
    pixel[c] = s == 0 ? pixel[c] : sum < limit ? sum : limit;
  }
}

// Adds count lit samples of a light spot to the bytes from offset on: sample
// c is scale[lights[2 * c]] (every other entry of a table row), at least 1,
// and each sum wraps at 256 and then stops at limit.
inline void PageAddScaledLight(PageRef page, int offset, const uint8_t* lights, const uint8_t* scale, int count,
                               uint8_t limit) {
  uint8_t* pixel = page.base + offset;
  for (int c = 0; c < count; ++c) {
    const uint8_t sum = static_cast<uint8_t>(pixel[c] + scale[lights[2 * c]]);
    pixel[c] = sum < limit ? sum : limit;
  }
}

#endif
