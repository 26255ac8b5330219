// How the converter words its findings: "NAME:LINE: what", hex numbers and
// colours. For the converter's own files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "converter/advert.h"

inline void Error(AdvertReport& report, const std::string& where, const std::string& what) {
  report.errors.push_back(where + ": " + what);
}

inline std::string At(const std::string& name, int line) { return name + ":" + std::to_string(line); }

inline std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// "#RRGGBB". Built by appending: GCC 12 warns falsely of a prefix added with +.
inline std::string HexColour(uint32_t rgb) {
  std::string text = "#";
  text += Hex(rgb, 6);
  return text;
}
