// The runtime-error stop of the Windows host: the message where standard
// output goes, and the error's code as the exit status.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "main/runtime_error.h"
#include "screen/system.h"
#include "windows/console_output.h"

void StopWithRuntimeError(uint8_t code, uint16_t site) {
  // No segments here: segment 0000, and the failing start-up step as offset.
  char message[RuntimeErrorMessageSize];
  const uint8_t length = FormatRuntimeError(message, code, 0, site);
  WriteToStandardOutput(message, length);
  ExitProcess(code);
}
