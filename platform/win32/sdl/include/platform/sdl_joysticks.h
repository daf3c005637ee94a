// SDL's joysticks and game controllers as the process's joystick source.
#pragma once

#include <memory>

#include "platform/joysticks.h"

namespace platform {

// Opens every device SDL knows, and reopens them when devices come or go. Game controllers
// are read through SDL's standard layout: left stick x/y, right stick as x/y rotation,
// triggers as sliders, the pad as hat 0, buttons A, B, X, Y, left and right shoulder, back,
// start, left and right stick, guide. Other joysticks give axes 0..5, then 6..7 as sliders,
// hats and buttons in SDL's order. SDL updates the states while the host pumps its events.
class SdlJoysticks : public JoystickSource {
 public:
  // Null when SDL's joystick subsystem cannot start.
  static std::unique_ptr<SdlJoysticks> create();
  ~SdlJoysticks() override;

  int joystickCount() override;
  bool readJoystick(int index, JoystickState& state) override;

 private:
  struct Devices;
  explicit SdlJoysticks(std::unique_ptr<Devices> devices);
  std::unique_ptr<Devices> devices_;
};

}  // namespace platform
