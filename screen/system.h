// The system boundary: what the intro takes from its host beyond the screen:
// its two page blocks and the two error stops. Each host implements these next
// to its screen; only the frame driver's start-up calls them.
#pragma once
#include <cstdint>

#include "screen/page.h"

// Requests one block of 64001 bytes and places a page in it. False when the
// memory is not there; nothing is ever released.
bool RequestPageBlock(PageRef* page);

// Writes "Runtime error CODE at SSSS:OOOO." and CR LF to standard output and
// ends the process with status code. The site (the start-up step that failed)
// tells the location on hosts without segments; the DOS host reports the real
// address of the failed request instead.
[[noreturn]] void StopWithRuntimeError(uint8_t code, uint16_t site);

// Writes `message` (one line, no line ending) where the host reports errors
// and ends the process with status AdvertFaultStatus (3): the program's advert
// block failed its checks, so nothing is drawn from it.
[[noreturn]] void StopWithAdvertFault(const char* message);
