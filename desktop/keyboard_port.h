// The keyboard port of the desktop host: SDL's key events become the bytes a
// PC keyboard (scan code set 1) would have left in its data port. The SDL
// screen feeds it events and reads it in ReadScanCode.
#pragma once
#include <SDL_scancode.h>

#include <cstdint>

// Set-1 make code of a key: the code's last byte for keys sent with an E0
// prefix, 0 for keys a PC keyboard does not have. Only Escape gives 1.
uint8_t SetOneMakeCode(SDL_Scancode key);

// What the host must do after a key event besides updating the port.
enum class KeyAction : uint8_t { None, ToggleFullScreen };

// One key event. Alt+Enter and F11 (presses, not repeats) ask for the full
// screen switch; they and their releases leave the port as it was. Every
// other press puts its make code in the port, every release the make code
// with bit 7 set.
KeyAction FeedKeyEvent(SDL_Scancode key, bool pressed, bool repeat, bool altHeld);

// The window was closed: from now on the port reads Escape pressed, whatever
// keys follow, so the run ends as it does after Escape.
void CloseWindowToPort();

// One read of the port, by ReadScanCode. A press is latched until one read
// has seen it, so a tap released before the read is not lost; presses not yet
// read come out oldest first, and then the read sees the last event's byte
// (0 before any event).
uint8_t ReadKeyboardPort();

// Back to the state at process start, for a new display session.
void ResetKeyboardPort();
