// The intro as a WebAssembly module: the functions the page calls. The page
// calls kettlebarn_start once per run, then kettlebarn_frame once per
// animation frame until it returns 0, and draws kettlebarn_picture after each.
#include <cstdint>

#include "advert_block/advert_block.h"
#include "display/pixel_shape.h"
#include "main/intro.h"
#include "text/cycle.h"
#include "text/text_state.h"
#include "web/web.h"

#define EXPORT(name) extern "C" [[clang::export_name(#name)]]

// A fresh run from the first frame, from power-on state, with the advert
// block now in the room. A block that fails its checks traps here; the page
// then shows kettlebarn_advert_fault.
EXPORT(kettlebarn_start) void Start() {
  ResetWebScreen();
  ReleasePageBlocks();
  StartIntro();
}

// One frame; after the frame that reads Escape, the display is back in text
// mode and this returns 0.
EXPORT(kettlebarn_frame) int Frame() {
  if (RunFrame()) return 1;
  ShutDownIntro();
  return 0;
}

// A keyboard event as a set-1 scan code: 1 for the press of Escape, 129 for
// its release. A press is read by the next frame even if released before it.
EXPORT(kettlebarn_key) void Key(uint32_t code) { ReportScanCode(static_cast<uint8_t>(code)); }

// The address of the 320 × 200 canvas pixels in the module's memory.
EXPORT(kettlebarn_picture) const uint8_t* Picture() { return PicturePixels(); }

// The rectangle of the picture changed since the last call, packed as first
// row | end row << 8 | first column / 8 << 16 | end column / 8 << 24 (columns
// change in groups of eight): the page puts only that into its canvas.
EXPORT(kettlebarn_take_changed_area) uint32_t TakeChangedArea() {
  const PixelArea area = TakeUndrawnArea();
  if (area.rows.first == area.rows.end || area.columns.first == area.columns.end) return 0;
  return static_cast<uint32_t>(area.rows.first) | static_cast<uint32_t>(area.rows.end) << 8 |
         static_cast<uint32_t>(area.columns.first / 8) << 16 | static_cast<uint32_t>(area.columns.end / 8) << 24;
}

// The screen as palette indices and the palette (6-bit components), for a
// page that encodes frames itself.
EXPORT(kettlebarn_screen) const uint8_t* Screen() { return ScreenIndices(); }
EXPORT(kettlebarn_palette) const uint8_t* PaletteBytes() { return PaletteComponents(); }

// How many frames a cycle of the advert's lines takes once under way, and
// the frame of the first cycle in which line `index` stands whole.
EXPORT(kettlebarn_frames_in_cycle) uint32_t CycleFrames() { return FramesInCycle(); }
EXPORT(kettlebarn_line_whole_frame) uint32_t WholeFrame(uint32_t index) { return LineWholeFrame(index % LinesInCycle()); }

// Frames shown since the start of the run.
EXPORT(kettlebarn_frames) uint32_t Frames() { return FramesShown(); }

// The frame a page shows as a still where motion is unwanted: the backdrop
// with the advert's first line whole.
EXPORT(kettlebarn_still_frame) uint32_t StillFrame() { return LineWholeFrame(0); }

// The advert's lines as the run stores them: how many, and each as its
// length byte followed by its characters, in font codes.
EXPORT(kettlebarn_line_count) uint32_t LineCount() { return static_cast<uint32_t>(TextLineCount); }
EXPORT(kettlebarn_line) const uint8_t* Line(uint32_t index) { return TextLines[index % MostTextLines]; }

// The room of the advert block: the page reads the lines from it for its title
// and label, and the maker page writes the block being edited into it.
EXPORT(kettlebarn_advert_room) uint8_t* AdvertRoomAddress() { return AdvertRoom; }
EXPORT(kettlebarn_advert_room_size) uint32_t AdvertRoomBytes() { return AdvertRoomSize; }

// What is wrong with the block, as one line of text ending in a zero byte,
// after kettlebarn_start trapped on it.
EXPORT(kettlebarn_advert_fault) const char* AdvertFault() { return AdvertFaultMessage(); }

// The shape of a pixel (width to height) at which the page shows the picture.
EXPORT(kettlebarn_pixel_width) uint32_t PixelWidth() { return PixelShapeWidth; }
EXPORT(kettlebarn_pixel_height) uint32_t PixelHeight() { return PixelShapeHeight; }
