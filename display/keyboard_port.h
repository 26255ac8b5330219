// The keyboard port of the hosts with a window (desktop, Windows): key events
// as set-1 scan codes (Windows hands them over as they are, the desktop maps
// SDL's keys to them) become the byte the keyboard controller's data port
// would hold, with the full-screen switch kept out of it. Free of any window
// system, so the tests reach it on any machine.
#pragma once
#include <cstdint>

// What the host must do after a key event besides updating the port.
enum class KeyAction : uint8_t { None, ToggleFullScreen };

// One key event: the set-1 scan code (for keys sent with an E0 prefix its
// second byte, as the port keeps it), press or release, whether the system
// repeats a held key, and whether the key is the full-screen switch (F11,
// Alt+Enter). Switch presses ask for the switch, once per hold, and they and
// their releases leave the port as it was; every other press puts its code in
// the port, every release the code with bit 7 set.
KeyAction FeedSetOneKey(uint8_t scanCode, bool pressed, bool repeat, bool fullScreenSwitch);

// The window was closed: from now on the port reads Escape pressed, whatever
// keys follow, so the run ends as it does after Escape.
void CloseWindowToPort();

// One read of the port, by ReadScanCode. A press is latched until one read
// has seen it, so a tap released before the read is not lost; presses not yet
// read come out oldest first, and then the read sees the last event's byte
// (0 before any event).
uint8_t ReadKeyboardPort();

// Back to the state at process start, for a new window.
void ResetKeyboardPort();
