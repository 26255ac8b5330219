// SDL's key events for the keyboard port of the hosts with a window
// (display/keyboard_port.h): each key becomes the set-1 scan code a PC
// keyboard would have sent. The SDL screen feeds events here and reads the
// port in ReadScanCode.
#pragma once
#include <SDL_scancode.h>

#include <cstdint>

#include "display/keyboard_port.h"

// Set-1 make code of a key: the code's last byte for keys sent with an E0
// prefix, 0 for keys a PC keyboard does not have. Only Escape gives 1.
uint8_t SetOneMakeCode(SDL_Scancode key);

// One key event. Alt+Enter and F11 (presses, once per hold) ask for the full
// screen switch; they and their releases leave the port as it was. Every
// other press puts its make code in the port, every release the make code
// with bit 7 set.
KeyAction FeedKeyEvent(SDL_Scancode key, bool pressed, bool repeat, bool altHeld);
