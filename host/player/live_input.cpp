// Pumping SDL's events for the player's window and joysticks.
#include "live_input.h"

#include <SDL.h>

#include "sdl_input.h"

LiveInput::LiveInput(bool sdlWindow, bool joysticks) : sdlWindow_(sdlWindow) {
  if (!joysticks) return;
  // Channels decide themselves whether input counts without the focus (their always capture
  // setting); SDL would otherwise stop updating the devices while the window has no focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  joysticks_ = platform::SdlJoysticks::create();
  if (joysticks_ == nullptr) return;
  previousSource_ = platform::joystickSource();
  platform::setJoystickSource(joysticks_.get());
}

LiveInput::~LiveInput() {
  if (joysticks_ != nullptr && platform::joystickSource() == joysticks_.get()) {
    platform::setJoystickSource(previousSource_);
  }
}

std::vector<RecordedMessage> LiveInput::Pump(bool* quit) {
  std::vector<RecordedMessage> messages;
  if (!sdlWindow_ && joysticks_ == nullptr) return messages;
  // Without a window only device events and quit requests arrive; the device events are
  // drained all the same, so that SDL's queue never fills.
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    for (const RecordedMessage& message : TranslateSdlEvent(event, quit)) messages.push_back(message);
  }
  return messages;
}
