// Running the intro headless inside a test.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The advert the programs were built with, as the converter reads it from its
// folder, and its lines in font codes.
struct Advert;
const Advert& BuiltAdvert();
const std::vector<std::string>& BuiltAdvertLines();

// Resets the headless screen and runs the real start-up.
void StartFreshIntro();

// Runs frames until the screen shows frame `frame` (from 0) of a fresh run.
void RunUntilFrame(uint32_t frame);

// The 64000 bytes of a page of the running intro.
std::vector<uint8_t> PageBytes(const uint8_t* page);
