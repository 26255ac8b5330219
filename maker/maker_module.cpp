// The maker page's own module: the advert converter's rules, its block and
// re-branding, and the exporter's GIF coder, built for the browser so that
// the page checks, writes and encodes exactly as the Linux programs do.
//
// The page passes bytes in memory it asks for with maker_alloc. A call that
// makes something leaves it for maker_output/maker_output_size; findings go
// to maker_report: one a line, "error\t" or "warning\t" and the message.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "advert_block/advert_block.h"
#include "converter/advert.h"
#include "converter/advert_block_file.h"
#include "converter/code_page.h"
#include "converter/rebrand.h"
#include "tools/gif_animation.h"

#define EXPORT(name) extern "C" [[clang::export_name(#name)]]

// What the last call made, and what it found.
static std::vector<uint8_t> output;
static std::string report;

EXPORT(maker_alloc) uint8_t* Alloc(uint32_t size) { return static_cast<uint8_t*>(std::malloc(size)); }
EXPORT(maker_free) void Free(uint8_t* bytes) { std::free(bytes); }
EXPORT(maker_output) const uint8_t* Output() { return output.data(); }
EXPORT(maker_output_size) uint32_t OutputSize() { return static_cast<uint32_t>(output.size()); }
EXPORT(maker_report) const char* Report() { return report.c_str(); }

static void Say(const AdvertReport& found) {
  report.clear();
  for (const std::string& error : found.errors) report += "error\t" + error + "\n";
  for (const std::string& warning : found.warnings) report += "warning\t" + warning + "\n";
}

// An advert from the page's editors: the text of lines.txt and colours.txt
// (either may be empty; no colours is the intro's own), and the logo as
// 16000 bytes of 0 (ground) and 1 (logo), row by row. Checked by the
// converter's rules under the files' names; the block is the output. Returns
// 1 when there is a block, 0 when a fault stops it.
EXPORT(maker_read_advert)
uint32_t ReadAdvertParts(const char* lines, uint32_t linesSize, const char* colours, uint32_t coloursSize,
                         const uint8_t* logo) {
  AdvertReport found;
  Advert advert;
  advert.palette = DefaultPalette();
  advert.lines = ReadTextLines(std::string(lines, linesSize), "lines.txt", found);
  for (size_t i = 0; i < advert.logo.size(); ++i) advert.logo[i] = logo[i] != 0;
  CheckLogoPlacement(advert, "logo", found);
  const std::string coloursText(colours, coloursSize);
  CheckLetterContrast(advert, "colours.txt", ReadColours(coloursText, "colours.txt", advert, found), found);
  Say(found);
  output.clear();
  if (!found.errors.empty()) return 0;
  output = EncodeAdvertBlock(advert);
  return 1;
}

// The lines of a sound block as UTF-8 text, one a line: how the page shows
// the advert a program carries.
EXPORT(maker_block_lines) uint32_t BlockLines(const uint8_t* block) {
  output.clear();
  if (CheckAdvert(block) != AdvertSound) return 0;
  std::string text;
  for (const std::string& line : DecodeAdvertBlock(block).lines) text += FontCodesAsUtf8(line) + "\n";
  output.assign(text.begin(), text.end());
  return 1;
}

// A program (KETTLE.COM, kettlebarn.exe, the web page) with `block` in its
// advert room, as kettlebarn-advert rebrand writes it. Returns 1 with the
// program as the output, or 0 with the reason in the report.
EXPORT(maker_rebrand) uint32_t Rebrand(const uint8_t* program, uint32_t size, const uint8_t* block) {
  output.assign(program, program + size);
  const std::string error = RebrandProgram(output, std::vector<uint8_t>(block, block + AdvertRoomSize));
  report = error.empty() ? "" : "error\t" + error + "\n";
  if (!error.empty()) output.clear();
  return error.empty() ? 1 : 0;
}

// The GIF of an export, frame by frame: the exporter's own coder.
static std::optional<GifAnimation> gif;
static PixelScale gifSize;
static FrameTiming gifTiming;

// Starts a GIF of width × height whose frames show `seconds` / `frames`
// seconds each.
EXPORT(maker_gif_begin) void GifBegin(uint32_t width, uint32_t height, uint32_t seconds, uint32_t frames) {
  gif.reset();
  output.clear();
  output.reserve(16u << 20);
  gifSize = {static_cast<int>(width), static_cast<int>(height)};
  gifTiming = {seconds, frames};
}

// Adds a page (64000 palette indices) shown through `palette` (256 entries of
// 6-bit red, green and blue).
EXPORT(maker_gif_frame) void GifFrame(const uint8_t* page, const uint8_t* palette) {
  Palette shown;
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = palette[i];
  if (!gif) {
    gif.emplace([](const uint8_t* data, size_t size) { output.insert(output.end(), data, data + size); },
                gifSize, gifTiming, shown);
  }
  gif->AddFrame(page, shown);
}

// Ends the GIF; the output is the whole file.
EXPORT(maker_gif_finish) void GifFinish() {
  if (gif) gif->Finish();
  gif.reset();
}
