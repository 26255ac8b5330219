#include "windows/console_output.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// A windowed program starts without standard handles unless its starter
// passed some; started from a command prompt, it borrows the prompt's console.
static HANDLE StandardHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) return handle;
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return nullptr;
  handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

static bool WriteTo(DWORD which, const char* text, uint32_t length) {
  HANDLE handle = StandardHandle(which);
  DWORD written = 0;
  return handle != nullptr && WriteFile(handle, text, length, &written, nullptr) && written == length;
}

bool WriteToStandardOutput(const char* text, uint32_t length) { return WriteTo(STD_OUTPUT_HANDLE, text, length); }

bool WriteToStandardError(const char* text, uint32_t length) { return WriteTo(STD_ERROR_HANDLE, text, length); }
