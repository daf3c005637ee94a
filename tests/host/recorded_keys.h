// Recording lines of SDL key events as the player writes them, for tests whose own headers
// cannot meet the player's (the engine has a message record of the same name).
#pragma once

#include <SDL.h>

#include <string>

// "FRAME MESSAGE WPARAM LPARAM\n" for the key's press or release; "" for a key that gives
// no message.
std::string RecordedKeyLine(int frame, SDL_Scancode scancode, bool down);
