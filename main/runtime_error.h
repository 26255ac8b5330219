// The one error message of the intro, shared by every host's error stop.
#pragma once
#include <cstdint>

// Room for the longest message, "Runtime error 203 at 0000:0000." CR LF.
constexpr uint8_t RuntimeErrorMessageSize = 33;

// Writes "Runtime error " CODE " at " SSSS ":" OOOO "." CR LF into out: the
// code as three decimal digits, segment and offset as four upper-case hex
// digits each. Returns the number of bytes written.
uint8_t FormatRuntimeError(char* out, uint8_t code, uint16_t segment, uint16_t offset);
