#include "advert_block/advert_block.h"

static uint16_t Read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

static uint32_t Read32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// Bit by bit: the block is read once at start-up, and a table would cost
// the DOS program 1 KiB of its one segment.
uint32_t AdvertCrc32(uint32_t crc, const uint8_t* bytes, size_t size) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

uint32_t AdvertChecksum(const uint8_t* block) {
  const uint32_t header = AdvertCrc32(0, block, AdvertChecksumAt);
  return AdvertCrc32(header, block + AdvertHeaderSize, Read16(block + AdvertPayloadSizeAt));
}

AdvertFault CheckAdvert(const uint8_t* block) {
  for (uint16_t i = 0; i < sizeof AdvertTag; ++i) {
    if (block[i] != AdvertTag[i]) return AdvertNoTag;
  }
  if (block[AdvertVersionAt] != AdvertVersion) return AdvertUnknownVersion;
  const uint16_t payload = Read16(block + AdvertPayloadSizeAt);
  if (Read16(block + AdvertRoomSizeAt) != AdvertRoomSize || payload > AdvertRoomSize - AdvertHeaderSize) {
    return AdvertWrongSize;
  }
  if (Read32(block + AdvertChecksumAt) != AdvertChecksum(block)) return AdvertBadChecksum;

  const uint8_t lines = block[AdvertLineCountAt];
  if (lines < 1 || lines > MostTextLines) return AdvertBeyondLimits;
  for (uint16_t i = 0; i < AdvertPaletteSize; ++i) {
    if (block[AdvertPaletteOffset + i] > 63) return AdvertBeyondLimits;
  }
  // The lines must end exactly where the payload does.
  const uint16_t end = AdvertHeaderSize + payload;
  uint16_t at = AdvertLinesOffset;
  for (uint8_t line = 0; line < lines; ++line) {
    if (at >= end || block[at] > LongestTextLine) return AdvertBeyondLimits;
    at = static_cast<uint16_t>(at + 1 + block[at]);
  }
  return at == end ? AdvertSound : AdvertBeyondLimits;
}

const char* AdvertFaultText(AdvertFault fault) {
  switch (fault) {
    case AdvertSound: return "the advert block is sound";
    case AdvertNoTag: return "the advert block is missing (no tag where its room begins)";
    case AdvertUnknownVersion: return "the advert block is of a version this program does not know";
    case AdvertWrongSize: return "the advert block has sizes that do not fit its room";
    case AdvertBadChecksum: return "the advert block is damaged (its checksum does not match)";
    case AdvertBeyondLimits:
      return "the advert block goes beyond the limits (1 to 64 lines of up to 29 characters, colours 0 to 63)";
  }
  return "the advert block is unreadable";
}

uint8_t AdvertLineCount(const uint8_t* block) { return block[AdvertLineCountAt]; }

const uint8_t* AdvertLine(const uint8_t* block, uint8_t index) {
  const uint8_t* line = block + AdvertLinesOffset;
  for (uint8_t i = 0; i < index; ++i) line += 1 + line[0];
  return line;
}

const uint8_t* AdvertPalette(const uint8_t* block) { return block + AdvertPaletteOffset; }

const uint8_t* AdvertLogo(const uint8_t* block) { return block + AdvertLogoOffset; }
