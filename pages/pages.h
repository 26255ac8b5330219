// The intro's two pages. The frame driver's start-up asks the host for them;
// the drawing modules that write into the draw page directly, and the
// backdrop that is composed once into the background page, take them from
// here, below the driver.
#pragma once
#include "screen/page.h"

// The page every frame is composed in.
extern PageRef DrawPage;
// The finished backdrop, copied over DrawPage after every frame.
extern PageRef BackgroundPage;
