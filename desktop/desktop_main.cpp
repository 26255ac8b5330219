// kettlebarn: the intro on the desktop, full screen or in a window.
//
// The command line is ignored. Escape, closing the window or its destruction
// by another client ends the run with status 0; Alt+Enter and F11 switch
// between full screen and a window.
// Without a display it says so on standard error and exits with status 1.
#include "main/intro.h"

int main() { return RunIntro(); }
