// The advert block: a board's lines, logo and colours as one compact,
// versioned piece of data. Every program carries one in a room of fixed
// size, reads it at start-up and draws nothing from it unless it passes its
// checks; a tool re-brands a built program by rewriting that room.
//
// Layout, multi-byte numbers little-endian (docs/advert-block.md has it for
// the writers of tools):
//
//   offset  size  field
//        0     8  tag "KBADVERT"
//        8     1  version: 1
//        9     1  number of lines: 1 to 64
//       10     2  payload size: the bytes in use after the header
//       12     2  room size: header and the largest payload (4226)
//       14     4  CRC-32 (as in zlib and PNG) of bytes 0 to 13 and the payload
//       18   288  palette entries 0 to 95: red, green and blue, 0 to 63 each
//      306  2000  logo: 50 rows of 40 bytes, a pixel a bit, the leftmost in
//                 the top bit; 1 is logo, 0 ground
//     2306   ...  the lines, in the order they are shown: each its length
//                 (0 to 29) and its characters as font codes
//
// The room's bytes after the payload are zero.
#pragma once
#include <cstddef>
#include <cstdint>

#include "backdrop/logo.h"
#include "text/line_limits.h"

constexpr uint8_t AdvertTag[8] = {'K', 'B', 'A', 'D', 'V', 'E', 'R', 'T'};
constexpr uint8_t AdvertVersion = 1;

constexpr uint16_t AdvertHeaderSize = 18;
constexpr uint16_t AdvertPaletteEntries = 96;
constexpr uint16_t AdvertPaletteSize = AdvertPaletteEntries * 3;
constexpr uint16_t AdvertLogoSize = LogoBitsSize;
constexpr uint16_t AdvertPaletteOffset = AdvertHeaderSize;
constexpr uint16_t AdvertLogoOffset = AdvertPaletteOffset + AdvertPaletteSize;
constexpr uint16_t AdvertLinesOffset = AdvertLogoOffset + AdvertLogoSize;
constexpr uint16_t AdvertRoomSize = AdvertLinesOffset + MostTextLines * (1 + LongestTextLine);

// Where the header's fields lie.
constexpr uint16_t AdvertVersionAt = 8;
constexpr uint16_t AdvertLineCountAt = 9;
constexpr uint16_t AdvertPayloadSizeAt = 10;
constexpr uint16_t AdvertRoomSizeAt = 12;
constexpr uint16_t AdvertChecksumAt = 14;

// The program's own room, holding the advert it was built or re-branded
// with. Hosts that take an advert from elsewhere (a folder named on the
// command line, the maker page) write their block here before the start-up.
extern uint8_t AdvertRoom[AdvertRoomSize];

// What the checks found; AdvertSound is a block that may be drawn from.
enum AdvertFault : uint8_t {
  AdvertSound,
  AdvertNoTag,
  AdvertUnknownVersion,
  AdvertWrongSize,
  AdvertBadChecksum,
  AdvertBeyondLimits,
};

// Checks a room's worth of bytes: the tag, the version, the sizes, the
// checksum, then the limits (1 to 64 lines of at most 29 characters, colour
// components 0 to 63, the lines filling the payload exactly). Reads nothing
// past the room.
AdvertFault CheckAdvert(const uint8_t* block);

// One line that says what is wrong with the block, without a line ending.
const char* AdvertFaultText(AdvertFault fault);

// The exit status of a program whose advert block fails its checks.
constexpr uint8_t AdvertFaultStatus = 3;

// The parts of a block that passed CheckAdvert.
uint8_t AdvertLineCount(const uint8_t* block);
// Line `index` as its length byte followed by its characters.
const uint8_t* AdvertLine(const uint8_t* block, uint8_t index);
const uint8_t* AdvertPalette(const uint8_t* block);
const uint8_t* AdvertLogo(const uint8_t* block);

// CRC-32 of `size` bytes, continuing from `crc` (0 to begin).
uint32_t AdvertCrc32(uint32_t crc, const uint8_t* bytes, size_t size);

// The checksum a block's header should carry for its fields and payload.
uint32_t AdvertChecksum(const uint8_t* block);
