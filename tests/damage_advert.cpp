// kettlebarn-damage-advert PROGRAM OUTPUT FAULT
//
// Writes a copy of PROGRAM (KETTLE.COM, kettlebarn.exe, the web page, a
// Linux program) whose advert block fails one check, so that the tests can
// see what each program makes of it. FAULT is one of: tag, version, size,
// checksum, limits. Each leaves the checks before its own passing.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "advert_block/advert_block.h"
#include "converter/rebrand.h"

static void Resum(std::vector<uint8_t>& block) {
  const uint32_t crc = AdvertChecksum(block.data());
  for (int i = 0; i < 4; ++i) block[AdvertChecksumAt + i] = static_cast<uint8_t>(crc >> (8 * i));
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kettlebarn-damage-advert PROGRAM OUTPUT tag|version|size|checksum|limits\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> program{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  std::vector<uint8_t> block = ProgramAdvertBlock(program, error);
  if (!error.empty()) {
    std::fprintf(stderr, "kettlebarn-damage-advert: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::string fault = argv[3];
  if (fault == "tag") {
    block[3] ^= 0x20;
  } else if (fault == "version") {
    block[AdvertVersionAt] = AdvertVersion + 1;
    Resum(block);
  } else if (fault == "size") {
    block[AdvertPayloadSizeAt + 1] = 0xFF;  // the checksum cannot be summed over a payload past the room
  } else if (fault == "checksum") {
    block[AdvertLogoOffset + 100] ^= 0x10;
  } else if (fault == "limits") {
    block[AdvertLineCountAt] = 0;
    Resum(block);
  } else {
    std::fprintf(stderr, "kettlebarn-damage-advert: no such damage: %s\n", argv[3]);
    return 2;
  }
  error = RebrandProgram(program, block);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
  out.close();
  if (!error.empty() || out.fail()) {
    std::fprintf(stderr, "kettlebarn-damage-advert: cannot write %s %s\n", argv[2], error.c_str());
    return 1;
  }
  return 0;
}
