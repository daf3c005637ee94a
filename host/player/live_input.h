// The live input of a run: SDL's events pumped once a frame (a window's events become window
// messages, joysticks stay current) and SDL's joysticks installed as the process's source.
#pragma once

#include <memory>
#include <vector>

#include "input_script.h"
#include "platform/sdl_joysticks.h"

class LiveInput {
 public:
  // `sdlWindow`: SDL video runs for the player's window, and its events are translated.
  // `joysticks`: start SDL's joystick subsystem (it needs no video) and install its devices
  // as the process's joystick source; without it, or when it cannot start, the process keeps
  // the source it had (none in a plain run).
  LiveInput(bool sdlWindow, bool joysticks);
  ~LiveInput();
  LiveInput(const LiveInput&) = delete;
  LiveInput& operator=(const LiveInput&) = delete;

  // The window messages of the events since the previous call, in order; `quit` is set when
  // the window is closed or the program asked to end. Pumping also updates the joysticks.
  std::vector<RecordedMessage> Pump(bool* quit);

  bool JoysticksInstalled() const { return joysticks_ != nullptr; }

 private:
  bool sdlWindow_;
  std::unique_ptr<platform::SdlJoysticks> joysticks_;
  platform::JoystickSource* previousSource_ = nullptr;
};

