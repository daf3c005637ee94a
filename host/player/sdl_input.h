// SDL events turned into the window messages a Win32 window would receive, with their
// numbers and parameters: keys with the PC scan code in bits 16..23 of the second
// parameter (bit 24 for extended keys), mouse messages with client coordinates.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "input_script.h"

struct KeyCodes {
  uint8_t scanCode = 0;     // PC set-1 scan code (the DirectInput key code without bit 7)
  bool extended = false;    // an E0-prefixed key (DirectInput code = scan code | 0x80)
  uint8_t virtualKey = 0;   // Windows virtual-key code
};

// The codes of an SDL scancode; scanCode 0 for keys without a PC counterpart here.
KeyCodes KeyCodesOf(SDL_Scancode scancode);

// The messages of one event (none for events that have no counterpart); `quit` is set for
// a request to close the window or end the program.
std::vector<WindowMessage> TranslateSdlEvent(const SDL_Event& event, bool* quit);
