// Running the intro headless inside a test.
#pragma once
#include <cstdint>
#include <vector>

// Resets the headless screen and runs the real start-up.
void StartFreshIntro();

// Runs frames until the screen shows frame `frame` (from 0) of a fresh run.
void RunUntilFrame(uint32_t frame);

// The 64000 bytes of a page of the running intro.
std::vector<uint8_t> PageBytes(const uint8_t* page);
