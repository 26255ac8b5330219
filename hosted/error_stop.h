// How a hosted program ends when the intro stops with its runtime error. By
// default the message goes to standard output and the process ends with the
// error's code, as on DOS; a host whose standard output carries something
// else (the exporter's raw pages) takes the stop over.
#pragma once
#include <cstdint>

// Gets the message (ending in CR LF) and the code; must end the process.
using RuntimeErrorHandler = void (*)(const char* message, uint8_t length, uint8_t code);

// nullptr restores the default.
void SetRuntimeErrorHandler(RuntimeErrorHandler handler);
