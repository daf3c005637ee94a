// SDL events turned into the window messages a Win32 window would receive, with their
// numbers and parameters: keys with the PC scan code in bits 16..23 of the second
// parameter (bit 24 for extended keys), mouse messages with client coordinates.
#pragma once

#include <SDL.h>

#include <vector>

#include "input_script.h"
#include "sdl_keys.h"

// The messages of one event (none for events that have no counterpart); `quit` is set for
// a request to close the window or end the program.
std::vector<RecordedMessage> TranslateSdlEvent(const SDL_Event& event, bool* quit);
