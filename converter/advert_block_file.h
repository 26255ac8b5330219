// An advert as the block every program reads at start-up (its layout is in
// advert_block/advert_block.h), and back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "converter/advert.h"

// The block of a checked advert, a whole room's worth (AdvertRoomSize bytes,
// zero after the payload).
std::vector<uint8_t> EncodeAdvertBlock(const Advert& advert);

// The advert a sound block holds (its lines in font codes). `block` must
// have passed CheckAdvert.
Advert DecodeAdvertBlock(const uint8_t* block);

// The block as the C++ initialiser of a program's room: its bytes, comma
// separated, a few dozen a line.
std::string BlockInitialiser(const std::vector<uint8_t>& block);
