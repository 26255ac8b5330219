// Reading the program's advert block at start-up.
#pragma once

// Checks the block in AdvertRoom and puts its lines, logo and colours where
// the text, the backdrop and the palette take them from. A block that fails
// its checks stops the program (StopWithAdvertFault) before anything is
// drawn. Called by StartIntro right after the zero start.
void LoadAdvert();
