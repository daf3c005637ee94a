// Keyboard and mouse input scripted as the window messages a host hands to the engine, and
// joysticks scripted through the platform.
#pragma once

#include <cstdint>

#include "platform/joysticks.h"
#include "platform/window_messages.h"
#include "runtime/engine_control.h"

class ScriptedInput {
 public:
  explicit ScriptedInput(EngineControl& control) : control_(control), joystickScope_(joysticks) {}

  // Keys by key code: the scan code, plus 0x80 for an extended key.
  void KeyDown(int code, uint32_t message = platform::WM_KEYDOWN) { Key(code, message, false); }
  void KeyUp(int code, uint32_t message = platform::WM_KEYUP) { Key(code, message, true); }

  void MoveMouse(int x, int y) {
    control_.ProcessWindowMessage(platform::WM_MOUSEMOVE, 0, platform::mousePositionParameter(x, y));
  }
  // Buttons 0 left, 1 right, 2 middle, 3 first extra.
  void Button(int button, bool down) {
    using namespace platform;
    constexpr uint32_t downMessages[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN};
    constexpr uint32_t upMessages[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_XBUTTONUP};
    const uint32_t wParam = button == 3 ? XBUTTON1 << 16 : 0;
    control_.ProcessWindowMessage(down ? downMessages[button] : upMessages[button], wParam, 0);
  }
  void Wheel(int delta) {
    control_.ProcessWindowMessage(platform::WM_MOUSEWHEEL, platform::wheelParameter(delta), 0);
  }
  void KillFocus() { control_.ProcessWindowMessage(platform::WM_KILLFOCUS, 0, 0); }

  platform::ScriptedJoysticks joysticks;

 private:
  void Key(int code, uint32_t message, bool release) {
    control_.ProcessWindowMessage(
        message, 0,
        platform::keyMessageParameter(static_cast<uint8_t>(code & 0x7F), (code & 0x80) != 0, release));
  }

  EngineControl& control_;
  platform::JoystickSourceScope joystickScope_;
};
