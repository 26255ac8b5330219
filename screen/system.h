// The system boundary: what the intro takes from its host beyond the screen,
// its two page blocks and the one error stop. Each host implements these next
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
