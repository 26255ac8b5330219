#include "advert_block/advert_block.h"

// The room starts out holding the advert the program was built with. It is
// not const: a re-branded program carries other bytes here, so nothing may be
// folded from the built-in ones when the program is compiled.
uint8_t AdvertRoom[AdvertRoomSize] = {
#include "advert/block.inc"
};
