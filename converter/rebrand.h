// Re-branding a built program: its advert room rewritten with another
// advert's block, nothing else changed. Works on every program of the
// project: KETTLE.COM, kettlebarn.exe, the Linux programs (the room lies in
// the file as it is in memory) and the web page (the room lies in the module
// the page carries as base64, and the page's title follows the advert).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Where a program keeps its advert: the offset of its room in the program's
// bytes (in the module's bytes, for a page). Empty `error` when found.
struct AdvertRoomPlace {
  size_t offset = 0;
  std::string error;
};

// Finds the one advert room in `bytes`: the tag, version 1 and the room size
// this build knows. A file with none, or with more than one, is refused.
AdvertRoomPlace FindAdvertRoom(const std::vector<uint8_t>& bytes);

// Is this a web page rather than a binary program?
bool IsWebPage(const std::vector<uint8_t>& program);

// The advert block a program carries, a room's worth of bytes; `error` says
// why there is none. The block itself is not checked.
std::vector<uint8_t> ProgramAdvertBlock(const std::vector<uint8_t>& program, std::string& error);

// Writes `block` (a room's worth) into the program. Returns an empty string,
// or why the program cannot take it.
std::string RebrandProgram(std::vector<uint8_t>& program, const std::vector<uint8_t>& block);

// Base64 (RFC 4648, with padding), as the web page carries its module.
std::string EncodeBase64(const std::vector<uint8_t>& bytes);
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes);

// Text with what HTML would read as markup written as text.
std::string EscapeHtml(const std::string& text);

// The board's name for titles: the advert's first line with text, UTF-8,
// without the spaces around it.
std::string AdvertName(const std::vector<std::string>& lines);
