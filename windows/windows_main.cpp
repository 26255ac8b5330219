// kettlebarn.exe: the intro on Windows, full screen or in a window.
//
// The command line is ignored. Escape, or closing the window, ends the run
// with status 0; Alt+Enter and F11 switch between full screen and a window.
#include "main/intro.h"

int main() { return RunIntro(); }
