// The PC keyboard codes of SDL's scancodes: the set-1 scan code and extended bit a key sends
// on a PC (the input device's key code is that scan code, plus 0x80 for an extended key) and
// the virtual key a US layout gives it.
#pragma once

#include <SDL.h>

#include <cstdint>

struct KeyCodes {
  uint8_t scanCode = 0;     // PC set-1 scan code (the DirectInput key code without bit 7)
  bool extended = false;    // an E0-prefixed key (DirectInput code = scan code | 0x80)
  uint8_t virtualKey = 0;   // Windows virtual-key code; 0xFF for a key without one
};

// The codes of an SDL scancode; scanCode 0 for keys that no PC keyboard sends.
KeyCodes KeyCodesOf(SDL_Scancode scancode);
