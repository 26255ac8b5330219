#include "windows/start_request.h"

static bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

static wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool NamedAsScreenSaver(const wchar_t* path) {
  const wchar_t* end = path;
  while (*end != 0) ++end;
  if (end - path < 4) return false;
  const wchar_t* extension = end - 4;
  return extension[0] == L'.' && Lower(extension[1]) == L's' && Lower(extension[2]) == L'c' &&
         Lower(extension[3]) == L'r';
}

// The program's name is quoted, or ends at the first space; quotes inside it
// escape nothing (Windows' own rule for the first word).
static const wchar_t* SkipProgramName(const wchar_t* at) {
  if (*at == L'"') {
    ++at;
    while (*at != 0 && *at != L'"') ++at;
    if (*at == L'"') ++at;
  } else {
    while (*at != 0 && !IsSpace(*at)) ++at;
  }
  return at;
}

// The window number after a switch: after a colon or spaces, or at once;
// decimal, and a sign for starters that print handles as signed numbers.
static uint32_t ReadWindow(const wchar_t* at) {
  if (*at == L':') ++at;
  while (IsSpace(*at)) ++at;
  const bool negative = *at == L'-';
  if (negative) ++at;
  uint32_t window = 0;
  for (; *at >= L'0' && *at <= L'9'; ++at) window = window * 10 + static_cast<uint32_t>(*at - L'0');
  return negative ? 0u - window : window;
}

StartRequest ReadStartRequest(const wchar_t* commandLine, bool namedAsScreenSaver) {
  const StartRequest plain{namedAsScreenSaver ? StartRole::Settings : StartRole::Intro, 0};
  const wchar_t* at = SkipProgramName(commandLine);
  while (IsSpace(*at)) ++at;
  if (*at != L'/' && *at != L'-') return plain;
  const wchar_t letter = Lower(at[1]);
  if (letter == 0) return plain;
  const wchar_t after = at[2];
  // The letter alone, or with its window: /s, /p:1234, /p1234, /c 1234.
  if (!(after == 0 || IsSpace(after) || after == L':' || (after >= L'0' && after <= L'9'))) return plain;
  switch (letter) {
    case L's': return {StartRole::ScreenSaver, 0};
    case L'p': return {StartRole::Preview, ReadWindow(at + 2)};
    case L'c': return {StartRole::Settings, ReadWindow(at + 2)};
    default: return plain;
  }
}
