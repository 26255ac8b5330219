// The frame-dump variant of the Windows display: instead of showing frames in
// a window it writes the screen of chosen frames to files, so that a run
// under Wine can be compared byte for byte with the native frames.
//
//   kettlebarn-frames.exe N1 N2 ...
//
// writes the screen as shown in frame Nk (from 0) to FRnnnnnn.BIN in the
// current directory, and the keyboard reads Escape once the last of them has
// been written. Numbers ascending.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "main/intro.h"
#include "screen/screen.h"
#include "windows/windows_screen.h"

static std::vector<unsigned long> wantedFrames;  // from the command line
static size_t nextWanted = 0;                    // the first not written yet
static unsigned long framesShown = 0;

void OpenDisplay() {
  for (int i = 1; i < __argc; ++i) wantedFrames.push_back(std::strtoul(__argv[i], nullptr, 10));
}

void CloseDisplay() {}

static void WriteScreenFile(unsigned long frame) {
  char name[16];
  std::snprintf(name, sizeof name, "FR%06lu.BIN", frame);
  if (FILE* file = std::fopen(name, "wb")) {
    std::fwrite(screen, 1, PageSize, file);
    std::fclose(file);
  }
}

void PresentScreen() {
  if (nextWanted < wantedFrames.size() && wantedFrames[nextWanted] == framesShown) {
    WriteScreenFile(framesShown);
    ++nextWanted;
  }
  ++framesShown;
}

// Escape once every wanted frame is written, and not before.
uint8_t ReadScanCode() { return nextWanted >= wantedFrames.size() ? EscapePressed : 0; }

int main() { return RunIntro(); }
