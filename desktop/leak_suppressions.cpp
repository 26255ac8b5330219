// Linked into the sanitizer build of the desktop program only: what
// LeakSanitizer needs to report the program's own leaks and no others.

// The system's D-Bus library, which SDL loads to talk to the desktop's
// services, keeps an allocation to the end of the process; that one
// library's leaks are not the program's. Standard error stays as the program
// leaves it, without a count of the leaks suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

// Libraries loaded at run time stay loaded to the end. LeakSanitizer counts
// memory as held when something still points to it at exit; Mesa unloads its
// OpenGL driver when the last context goes, and with the driver's globals
// gone, memory they held looks leaked, from a library that no longer has a
// name to suppress.
extern "C" int dlclose(void*) { return 0; }
