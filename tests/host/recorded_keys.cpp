// The player's translation and recording format for one key event.
#include "recorded_keys.h"

#include "sdl_input.h"

std::string RecordedKeyLine(int frame, SDL_Scancode scancode, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.scancode = scancode;
  bool quit = false;
  const std::vector<RecordedMessage> messages = TranslateSdlEvent(event, &quit);
  return messages.size() == 1 ? FormatTimedMessage(TimedMessage{frame, messages[0]}) + "\n" : "";
}
