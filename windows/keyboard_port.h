// The keyboard port of the Windows host: the scan codes Windows hands with
// every key message (set 1 already, as a PC keyboard sends them) become the
// byte the keyboard controller's data port would hold. Free of Win32, so the
// tests reach it on any machine.
#pragma once
#include <cstdint>

// What the host must do after a key message besides updating the port.
enum class KeyAction : uint8_t { None, ToggleFullScreen };

// One key message: the set-1 scan code (for keys sent with an E0 prefix its
// second byte, as the port keeps it), press or release, whether Windows
// repeats a held key, and whether the key is the full-screen switch (F11,
// Alt+Enter). Switch presses ask for the switch, once per hold, and they and
// their releases leave the port as it was; every other press puts its code in
// the port, every release the code with bit 7 set.
KeyAction FeedKeyMessage(uint8_t scanCode, bool pressed, bool repeat, bool fullScreenSwitch);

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
