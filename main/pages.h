// The intro's two pages, owned by the frame driver's start-up. Drawing
// modules that write into the draw page directly, and the backdrop that is
// composed once into the background page, include this and nothing more of
// the driver.
#pragma once
#include "screen/page.h"

// The page every frame is composed in.
extern PageRef DrawPage;
// The finished backdrop, copied over DrawPage after every frame.
extern PageRef BackgroundPage;
