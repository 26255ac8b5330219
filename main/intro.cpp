#include "main/intro.h"

#include "backdrop/background.h"
#include "glowline/glowline.h"
#include "glyphs/glyphs.h"
#include "light/light.h"
#include "mesh/mesh.h"
#include "main/advert.h"
#include "main/palette.h"
#include "screen/screen.h"
#include "screen/system.h"
#include "text/text.h"

// Start-up steps whose failure the runtime error names on hosts without
// segments.
constexpr uint16_t DrawPageRequestStep = 4;
constexpr uint16_t BackgroundPageRequestStep = 5;

constexpr uint8_t HeapOverflowError = 203;

void ZeroIntroState() {
  DrawPage = PageRef{};
  BackgroundPage = PageRef{};
  ZeroBackdropState();
  ZeroGlyphState();
  ZeroGlowLineState();
  ZeroMeshState();
  ZeroLightState();
  ZeroTextState();
}

// Inlined so that each request fails at a place of its own in the program.
[[gnu::always_inline]] inline void RequestPage(PageRef* page, uint16_t step) {
  if (!RequestPageBlock(page)) {
    StopWithRuntimeError(HeapOverflowError, step);
  }
}

void StartIntro() {
  ZeroIntroState();
  LoadAdvert();
  InitGlyphs();
  InitGlowLine();
  RequestPage(&DrawPage, DrawPageRequestStep);
  RequestPage(&BackgroundPage, BackgroundPageRequestStep);
  ClearPage(DrawPage);
  ClearPage(BackgroundPage);
  BuildBackground();
  SetVideoMode(GraphicsMode);
  LoadPalette();
  BuildLightTables();
  FontTarget = DrawPage;
  LineTarget = DrawPage;
  TextClock = 0;
  FadeLevel = 0;
  LineFrames = 0;
  NextLineIndex = 0;
  LoadLine();
}

bool RunFrame() {
  MoveMesh();
  ProjectMesh();
  DrawMesh();
  DrawText();
  AdvanceLine();
  CopyPage(DrawPage, ScreenPage());
  PresentScreen();
  CopyPage(BackgroundPage, DrawPage);
  return ReadScanCode() != EscapePressed;
}

int ShutDownIntro() {
  SetVideoMode(TextMode);
  return 0;
}

int RunIntro() {
  StartIntro();
  while (RunFrame()) {
  }
  return ShutDownIntro();
}
