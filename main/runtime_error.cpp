#include "main/runtime_error.h"

static char* AppendText(char* out, const char* text) {
  while (*text != 0) *out++ = *text++;
  return out;
}

static char* AppendHex4(char* out, uint16_t value) {
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = "0123456789ABCDEF"[(value >> shift) & 15];
  return out;
}

uint8_t FormatRuntimeError(char* out, uint8_t code, uint16_t segment, uint16_t offset) {
  char* end = AppendText(out, "Runtime error ");
  *end++ = static_cast<char>('0' + code / 100);
  *end++ = static_cast<char>('0' + code / 10 % 10);
  *end++ = static_cast<char>('0' + code % 10);
  end = AppendText(end, " at ");
  end = AppendHex4(end, segment);
  *end++ = ':';
  end = AppendHex4(end, offset);
  end = AppendText(end, ".\r\n");
  return static_cast<uint8_t>(end - out);
}
