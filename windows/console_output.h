// Standard output and standard error of a program without a console of its
// own: the handles it was started with (a pipe, a file), or else the console
// of the command prompt that started it.
#pragma once
#include <cstdint>

// Writes the bytes where standard output goes; nowhere if it goes nowhere.
// False when there was nowhere to write them.
bool WriteToStandardOutput(const char* text, uint32_t length);

// The same for standard error.
bool WriteToStandardError(const char* text, uint32_t length);
