#include "converter/rebrand.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "advert_block/advert_block.h"
#include "converter/advert_block_file.h"
#include "converter/code_page.h"

AdvertRoomPlace FindAdvertRoom(const std::vector<uint8_t>& bytes) {
  AdvertRoomPlace place;
  int found = 0;
  for (size_t at = 0; at + AdvertRoomSize <= bytes.size(); ++at) {
    if (std::memcmp(&bytes[at], AdvertTag, sizeof AdvertTag) != 0) continue;
    const uint8_t* room = &bytes[at];
    const uint16_t size = static_cast<uint16_t>(room[AdvertRoomSizeAt] | room[AdvertRoomSizeAt + 1] << 8);
    if (room[AdvertVersionAt] != AdvertVersion || size != AdvertRoomSize) continue;
    if (found++ == 0) place.offset = at;
  }
  if (found == 0) place.error = "no advert room in it: not a kettlebarn program, or one of another version";
  if (found > 1) place.error = "it holds " + std::to_string(found) + " advert rooms; only a program with one can be re-branded";
  return place;
}

bool IsWebPage(const std::vector<uint8_t>& program) {
  static const char Start[] = "<!doctype html";
  if (program.size() < sizeof Start - 1) return false;
  for (size_t i = 0; i < sizeof Start - 1; ++i) {
    if (std::tolower(program[i]) != Start[i]) return false;
  }
  return true;
}

static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= bytes[i + 2];
    for (size_t k = 0; k < 4; ++k) out += k <= left ? Alphabet[group >> (18 - 6 * k) & 63] : '=';
  }
  return out;
}

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes) {
  if (text.size() % 4 != 0) return false;
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    int padding = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      const char* at = c == 0 ? nullptr : std::strchr(Alphabet, c);
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
      } else if (at == nullptr || padding > 0) {
        return false;
      }
      group = group << 6 | (at ? static_cast<uint32_t>(at - Alphabet) : 0);
    }
    bytes.push_back(static_cast<uint8_t>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<uint8_t>(group >> 8));
    if (padding < 1) bytes.push_back(static_cast<uint8_t>(group));
  }
  return true;
}

// Where a page carries its module: the base64 text between these.
static const char ModuleStart[] = "atob(\"";
static const char ModuleEnd[] = "\")";

struct PageModule {
  size_t start = 0, end = 0;  // the base64 text in the page
  std::vector<uint8_t> bytes;
  std::string error;
};

static PageModule FindPageModule(const std::vector<uint8_t>& page) {
  PageModule module;
  const std::string text(page.begin(), page.end());
  const size_t at = text.find(ModuleStart);
  if (at == std::string::npos || text.find(ModuleStart, at + 1) != std::string::npos) {
    module.error = "a web page that does not carry one kettlebarn module";
    return module;
  }
  module.start = at + sizeof ModuleStart - 1;
  module.end = text.find(ModuleEnd, module.start);
  if (module.end == std::string::npos || !DecodeBase64(text.substr(module.start, module.end - module.start), module.bytes)) {
    module.error = "a web page whose module cannot be read";
  }
  return module;
}

std::vector<uint8_t> ProgramAdvertBlock(const std::vector<uint8_t>& program, std::string& error) {
  std::vector<uint8_t> module;
  const std::vector<uint8_t>* bytes = &program;
  if (IsWebPage(program)) {
    PageModule found = FindPageModule(program);
    if (!found.error.empty()) {
      error = found.error;
      return {};
    }
    module = std::move(found.bytes);
    bytes = &module;
  }
  const AdvertRoomPlace place = FindAdvertRoom(*bytes);
  if (!place.error.empty()) {
    error = place.error;
    return {};
  }
  return {bytes->begin() + static_cast<long>(place.offset),
          bytes->begin() + static_cast<long>(place.offset + AdvertRoomSize)};
}

std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string AdvertName(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const size_t last = line.find_last_not_of(' ');
    return FontCodesAsUtf8(line.substr(first, last - first + 1));
  }
  return "";
}

// The page's title, for what reads the page without running it (link
// previews, bookmarks); the page sets it again from its block when it runs.
static void RetitlePage(std::string& page, const std::vector<uint8_t>& block) {
  const size_t open = page.find("<title>");
  const size_t close = page.find("</title>", open);
  if (open == std::string::npos || close == std::string::npos) return;
  const std::string name = AdvertName(DecodeAdvertBlock(block.data()).lines);
  page.replace(open + 7, close - open - 7, EscapeHtml(name));
}

std::string RebrandProgram(std::vector<uint8_t>& program, const std::vector<uint8_t>& block) {
  if (block.size() != AdvertRoomSize) return "the advert block is not a room's worth of bytes";
  if (!IsWebPage(program)) {
    const AdvertRoomPlace place = FindAdvertRoom(program);
    if (!place.error.empty()) return place.error;
    std::copy(block.begin(), block.end(), program.begin() + static_cast<long>(place.offset));
    return "";
  }
  PageModule module = FindPageModule(program);
  if (!module.error.empty()) return module.error;
  const AdvertRoomPlace place = FindAdvertRoom(module.bytes);
  if (!place.error.empty()) return place.error;
  std::copy(block.begin(), block.end(), module.bytes.begin() + static_cast<long>(place.offset));
  std::string page(program.begin(), program.end());
  page.replace(module.start, module.end - module.start, EncodeBase64(module.bytes));
  if (CheckAdvert(block.data()) == AdvertSound) RetitlePage(page, block);
  program.assign(page.begin(), page.end());
  return "";
}
