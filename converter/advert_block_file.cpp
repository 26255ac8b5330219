#include "converter/advert_block_file.h"

#include "advert_block/advert_block.h"

static void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

std::vector<uint8_t> EncodeAdvertBlock(const Advert& advert) {
  std::vector<uint8_t> block(AdvertRoomSize, 0);
  for (size_t i = 0; i < sizeof AdvertTag; ++i) block[i] = AdvertTag[i];
  block[AdvertVersionAt] = AdvertVersion;
  block[AdvertLineCountAt] = static_cast<uint8_t>(advert.lines.size());
  Put16(block, AdvertRoomSizeAt, AdvertRoomSize);
  for (size_t i = 0; i < AdvertPaletteSize; ++i) block[AdvertPaletteOffset + i] = advert.palette[i];
  for (size_t i = 0; i < advert.logo.size(); ++i) {
    if (advert.logo[i]) block[AdvertLogoOffset + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  size_t at = AdvertLinesOffset;
  for (const std::string& line : advert.lines) {
    block[at++] = static_cast<uint8_t>(line.size());
    for (char c : line) block[at++] = static_cast<uint8_t>(c);
  }
  Put16(block, AdvertPayloadSizeAt, static_cast<uint16_t>(at - AdvertHeaderSize));
  const uint32_t crc = AdvertChecksum(block.data());
  for (int i = 0; i < 4; ++i) block[AdvertChecksumAt + i] = static_cast<uint8_t>(crc >> (8 * i));
  return block;
}

Advert DecodeAdvertBlock(const uint8_t* block) {
  Advert advert;
  for (uint8_t i = 0; i < AdvertLineCount(block); ++i) {
    const uint8_t* line = AdvertLine(block, i);
    advert.lines.emplace_back(reinterpret_cast<const char*>(line + 1), line[0]);
  }
  const uint8_t* logo = AdvertLogo(block);
  for (size_t i = 0; i < advert.logo.size(); ++i) advert.logo[i] = logo[i / 8] >> (7 - i % 8) & 1;
  const uint8_t* palette = AdvertPalette(block);
  for (size_t i = 0; i < advert.palette.size(); ++i) advert.palette[i] = palette[i];
  return advert;
}

std::string BlockInitialiser(const std::vector<uint8_t>& block) {
  std::string out;
  for (size_t i = 0; i < block.size(); ++i) {
    out += std::to_string(block[i]);
    out += i % 32 == 31 ? ",\n" : ",";
  }
  return out + "\n";
}
