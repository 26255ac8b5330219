// The advert block: what the converter writes, what every program's check
// makes of good and damaged blocks, and re-branding programs and pages.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "advert_block/advert_block.h"
#include "converter/advert.h"
#include "converter/advert_block_file.h"
#include "converter/rebrand.h"

// The largest advert allowed: 64 lines of 29 characters using every code,
// a logo that is no pattern of bits, colours using every level.
static Advert LargestAdvert() {
  Advert advert;
  std::mt19937 random(20);
  for (int line = 0; line < 64; ++line) {
    std::string text;
    for (int i = 0; i < 29; ++i) text.push_back(static_cast<char>((line * 29 + i) % 256));
    advert.lines.push_back(text);
  }
  for (uint8_t& pixel : advert.logo) pixel = random() & 1;
  for (size_t i = 0; i < advert.palette.size(); ++i) advert.palette[i] = static_cast<uint8_t>(i % 64);
  return advert;
}

static Advert OneLineAdvert() {
  Advert advert;
  advert.lines = {"x"};
  advert.palette = DefaultPalette();
  return advert;
}

TEST(AdvertBlock, WhatIsWrittenIsReadBackWhole) {
  for (const Advert& advert : {LargestAdvert(), OneLineAdvert()}) {
    const std::vector<uint8_t> block = EncodeAdvertBlock(advert);
    ASSERT_EQ(block.size(), size_t{AdvertRoomSize});
    ASSERT_EQ(CheckAdvert(block.data()), AdvertSound);
    const Advert read = DecodeAdvertBlock(block.data());
    EXPECT_EQ(read.lines, advert.lines);
    EXPECT_EQ(read.logo, advert.logo);
    EXPECT_EQ(read.palette, advert.palette);
  }
}

TEST(AdvertBlock, LayoutAsDocumented) {
  Advert advert = OneLineAdvert();
  advert.logo[0] = advert.logo[9] = advert.logo[LogoWidth * LogoHeight - 1] = 1;
  const std::vector<uint8_t> block = EncodeAdvertBlock(advert);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 8), "KBADVERT");
  EXPECT_EQ(block[8], 1);                        // version
  EXPECT_EQ(block[9], 1);                        // lines
  EXPECT_EQ(block[10] | block[11] << 8, 288 + 2000 + 2);  // payload: palette, logo, one line of one
  EXPECT_EQ(block[12] | block[13] << 8, 4226);   // room: 18 + 288 + 2000 + 64 × 30
  EXPECT_EQ(block[18 + 3 * 32], 32);             // the light ramp's first red
  EXPECT_EQ(block[306], 0x80);                   // pixel 0 in the top bit
  EXPECT_EQ(block[307], 0x40);                   // pixel 9
  EXPECT_EQ(block[2305], 0x01);                  // the last pixel in the last bit
  EXPECT_EQ(block[2306], 1);                     // the line's length
  EXPECT_EQ(block[2307], 'x');
  for (size_t i = 2308; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i;
  // The checksum is zlib's CRC-32 of the header's first 14 bytes and the payload.
  std::vector<uint8_t> covered(block.begin(), block.begin() + 14);
  covered.insert(covered.end(), block.begin() + 18, block.begin() + 2308);
  const uint32_t crc = static_cast<uint32_t>(crc32(0, covered.data(), static_cast<uInt>(covered.size())));
  EXPECT_EQ(static_cast<uint32_t>(block[14] | block[15] << 8 | block[16] << 16 | block[17] << 24), crc);
}

// Rewrites a header field, or a byte of the payload, and the checksum after
// it where the damage should pass that check.
struct Damage {
  const char* what;
  size_t at;
  uint8_t value;
  bool resum;
  AdvertFault fault;
};

TEST(AdvertBlock, EachCheckFindsItsFault) {
  const std::vector<uint8_t> good = EncodeAdvertBlock(LargestAdvert());
  const size_t lines = AdvertLinesOffset;
  const Damage cases[] = {
      {"tag", 3, 'x', true, AdvertNoTag},
      {"version", 8, 2, true, AdvertUnknownVersion},
      {"room size", 12, 0x83, true, AdvertWrongSize},
      {"payload past the room", 11, 0xFF, false, AdvertWrongSize},
      {"a logo bit flipped", 1000, static_cast<uint8_t>(good[1000] ^ 4), false, AdvertBadChecksum},
      {"the checksum itself", 15, static_cast<uint8_t>(good[15] ^ 1), false, AdvertBadChecksum},
      {"no lines", 9, 0, true, AdvertBeyondLimits},
      {"65 lines", 9, 65, true, AdvertBeyondLimits},
      {"fewer lines than the payload holds", 9, 63, true, AdvertBeyondLimits},
      {"a line of 30", lines, 30, true, AdvertBeyondLimits},
      {"a colour of 64", 18 + 7, 64, true, AdvertBeyondLimits},
  };
  for (const Damage& c : cases) {
    std::vector<uint8_t> block = good;
    block[c.at] = c.value;
    if (c.resum) {
      const uint32_t crc = AdvertChecksum(block.data());
      for (int i = 0; i < 4; ++i) block[14 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    EXPECT_EQ(CheckAdvert(block.data()), c.fault) << c.what;
    EXPECT_NE(std::strlen(AdvertFaultText(c.fault)), 0u);
  }
}

TEST(AdvertBlock, Crc32AgreesWithZlib) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(5000);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  for (size_t size : {size_t{0}, size_t{1}, size_t{4226}, bytes.size()}) {
    EXPECT_EQ(AdvertCrc32(0, bytes.data(), size), crc32(0, bytes.data(), static_cast<uInt>(size))) << size;
  }
}

TEST(Rebrand, Base64AsTheStandardHasIt) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, coded] : vectors) {
    EXPECT_EQ(EncodeBase64({plain.begin(), plain.end()}), coded);
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(DecodeBase64(coded, decoded)) << coded;
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain);
  }
  std::vector<uint8_t> ignored;
  for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm9v!A==", "=Zm9"}) EXPECT_FALSE(DecodeBase64(bad, ignored)) << bad;
}

// A program as the linkers lay ours out: code, then the room, then more.
static std::vector<uint8_t> Program(const std::vector<uint8_t>& room) {
  std::vector<uint8_t> program(3000 + room.size() + 500, 0xCC);
  std::fill(program.begin(), program.begin() + 3000, 0x90);
  std::copy(room.begin(), room.end(), program.begin() + 3000);
  return program;
}

TEST(Rebrand, AProgramGetsTheNewBlockAndNothingElseChanges) {
  const std::vector<uint8_t> shipped = EncodeAdvertBlock(OneLineAdvert());
  const std::vector<uint8_t> largest = EncodeAdvertBlock(LargestAdvert());
  std::vector<uint8_t> program = Program(shipped);
  ASSERT_EQ(RebrandProgram(program, largest), "");
  EXPECT_EQ(program, Program(largest));
  std::string error;
  EXPECT_EQ(ProgramAdvertBlock(program, error), largest);
  EXPECT_EQ(error, "");
  // A damaged block is found as well, and mended by the next re-branding.
  program[3000 + 2500] ^= 1;
  ASSERT_EQ(RebrandProgram(program, shipped), "");
  EXPECT_EQ(program, Program(shipped));
}

TEST(Rebrand, ProgramsWithoutOneRoomAreRefused) {
  const std::vector<uint8_t> block = EncodeAdvertBlock(OneLineAdvert());
  std::vector<uint8_t> none(10000, 0);
  // The tag alone, as the code that checks for it holds, is no room.
  std::copy(block.begin(), block.begin() + 8, none.begin() + 100);
  std::vector<uint8_t> two = Program(block);
  two.insert(two.end(), block.begin(), block.end());
  std::vector<uint8_t> cut(block.begin(), block.begin() + 4000);
  for (std::vector<uint8_t>* program : {&none, &two, &cut}) {
    const std::vector<uint8_t> before = *program;
    EXPECT_NE(RebrandProgram(*program, block), "");
    EXPECT_EQ(*program, before);
  }
}

TEST(Rebrand, APageGetsTheBlockInItsModuleAndTheBoardsNameAsTitle) {
  const std::vector<uint8_t> module = Program(EncodeAdvertBlock(OneLineAdvert()));
  const std::string page = "<!DOCTYPE html>\n<title>x</title><script>const m = atob(\"" + EncodeBase64(module) +
                           "\");</script>\n";
  std::vector<uint8_t> bytes(page.begin(), page.end());
  Advert advert = OneLineAdvert();
  advert.lines = {"", "  Chez <Zo\x82> & co ", "24h"};
  const std::vector<uint8_t> block = EncodeAdvertBlock(advert);
  ASSERT_EQ(RebrandProgram(bytes, block), "");
  const std::string made(bytes.begin(), bytes.end());
  const size_t start = made.find("atob(\"") + 6;
  std::vector<uint8_t> carried;
  ASSERT_TRUE(DecodeBase64(made.substr(start, made.find('"', start) - start), carried));
  EXPECT_EQ(carried, Program(block));
  EXPECT_NE(made.find("<title>Chez &lt;Zoé&gt; &amp; co</title>"), std::string::npos) << made.substr(0, 80);
  std::string error;
  EXPECT_EQ(ProgramAdvertBlock(bytes, error), block);
}
