// The static backdrop that every frame from the second on starts from.
#pragma once
#include <cstdint>

#include "screen/page.h"

// Composes the backdrop from the advert's logo (LogoPicture) into
// BackgroundPage, which must be all zero. Called once by the start-up, before
// the mode switch.
void BuildBackground();

// Composes the backdrop from `picture` (a logo kept as bits, LogoBitsSize
// bytes) into `page`, which must be all zero. BuildBackground uses it with
// LogoPicture; tests use it with pictures of their own.
void ComposeBackground(PageRef page, const uint8_t* picture);

// Forgets the logo, as at process start; called by ZeroIntroState.
void ZeroBackdropState();
