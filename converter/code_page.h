// The font's character set, the IBM PC's code page 437, as Unicode: the
// advert converter maps the UTF-8 of a text line to the font's codes with it.
#pragma once
#include <cstdint>
#include <string>

// The font code of a Unicode character, or 0 where the font has no glyph for
// it (code 0 itself is a blank glyph that no line uses).
uint8_t FontCodeOf(char32_t character);

// The Unicode character a font code shows (code 0 shows as a space).
char32_t UnicodeOfFontCode(uint8_t code);

// A line of font codes as UTF-8 text.
std::string FontCodesAsUtf8(const std::string& codes);
