// The error stops of the Windows host: the message where standard output
// goes, and the error's own exit status.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "advert_block/advert_block.h"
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

// Started from Explorer the program has no standard output, and a damaged
// advert would end it without a word: the line is shown in a box then.
void StopWithAdvertFault(const char* message) {
  static const char Program[] = "kettlebarn: ";
  if (WriteToStandardOutput(Program, sizeof Program - 1)) {
    WriteToStandardOutput(message, static_cast<uint32_t>(lstrlenA(message)));
    WriteToStandardOutput("\r\n", 2);
  } else {
    MessageBoxA(nullptr, message, "kettlebarn", MB_OK | MB_ICONERROR);
  }
  ExitProcess(AdvertFaultStatus);
}
