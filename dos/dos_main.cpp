// KETTLE.COM: the start-up code in dos/ sets up the stack and the zero start,
// calls this, and ends the process with the status it returns.
#include "main/intro.h"

extern "C" int ProgramMain() { return RunIntro(); }
