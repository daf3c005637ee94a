// Hux_InputDevice: the engine's keyboard, mouse and joystick state as a unique channel. It
// follows the window messages of event 1 and the platform's joysticks, and publishes them at
// each refresh in the fixed records that user input channels read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graph/zyl_channel.h"

// The state record. Keys are indexed by key code: the PC set-1 scan code, plus 0x80 for an
// extended (E0-prefixed) key.
struct DirectInput {
  int32_t cursorX;            // client position of the last mouse message
  int32_t cursorY;
  int32_t mouseX;             // movement since the previous refresh, client units
  int32_t mouseY;
  int32_t reserved[2];
  int32_t mouseWheel;         // wheel movement since the previous refresh, 120 per notch
  uint8_t mouseButtons[4];    // left, right, middle, first extra; 0x80 = down
  uint8_t modifiers[3];       // control, shift, alt (either side); 0x80 = down
  uint8_t keys[256];          // 0x80 = down
};
static_assert(offsetof(DirectInput, mouseX) == 8 && offsetof(DirectInput, mouseY) == 12);
static_assert(offsetof(DirectInput, mouseWheel) == 24);
static_assert(offsetof(DirectInput, mouseButtons) == 28 && offsetof(DirectInput, modifiers) == 32);
static_assert(offsetof(DirectInput, keys) == 35 && sizeof(DirectInput) == 292);

inline constexpr int modifierControl = 0;
inline constexpr int modifierShift = 1;
inline constexpr int modifierAlt = 2;

// One joystick: axes and sliders in -1000..1000 (a trigger 0..1000), hats in hundredths of a
// degree clockwise from up or 0xFFFFFFFF when centred, buttons 0x80 = down.
struct DIJOYSTATE {
  int32_t lX;
  int32_t lY;
  int32_t lZ;
  int32_t lRx;
  int32_t lRy;
  int32_t lRz;
  int32_t rglSlider[2];
  uint32_t rgdwPOV[4];
  uint8_t rgbButtons[32];
};
static_assert(offsetof(DIJOYSTATE, rglSlider) == 24 && offsetof(DIJOYSTATE, rgdwPOV) == 32);
static_assert(offsetof(DIJOYSTATE, rgbButtons) == 48 && sizeof(DIJOYSTATE) == 80);

inline constexpr uint32_t hatCentred = 0xFFFFFFFF;

// What the input device's readers should do: read input (run), keep their no-update result
// (an editor is editing), or read input whatever their own setting (always update).
inline constexpr int inputModeRun = 0;
inline constexpr int inputModeNoUpdate = 1;
inline constexpr int inputModeAlwaysUpdate = 2;

class Hux_InputDevice : public Zyl_Channel {
 public:
  static constexpr int maxJoysticks = 16;

  Hux_InputDevice();
  ~Hux_InputDevice() override;

  // Refreshes the published state once per tree count.
  void CallChannel() override;
  // Event 1: a window message (the engine's message record).
  void DoEvent(int event, unsigned long data) override;

  // Own virtual operations, in slot order.
  // The state of the last refresh; never null.
  virtual DirectInput* GetDirectInput();
  // The joystick's state of the last refresh; null when there was no such joystick.
  virtual DIJOYSTATE* GetJoystickState(int joystick);
  virtual int GetInputMode();
  virtual void SetInputMode(int mode);
  // Takes one window message into the state the next refresh publishes.
  virtual void TakeWindowMessage(uint32_t message, uint32_t wParam, int32_t lParam);
  // Publishes the state gathered since the previous refresh, whatever the tree count.
  virtual void Refresh();

 private:
  void RefreshJoysticks();
  void ReleaseAll();

  DirectInput published{};
  DIJOYSTATE joysticks[maxJoysticks]{};
  int joystickCount = 0;
  int32_t inputMode = inputModeRun;
  bool listening = false;

  // Gathered from the messages since the previous refresh. A key or button pressed and released
  // in between is published as down once, so that no press is lost between two frames.
  bool keysDown[256]{};
  bool keysPressed[256]{};
  bool buttonsDown[4]{};
  bool buttonsPressed[4]{};
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  bool cursorKnown = false;
  int32_t movedX = 0;
  int32_t movedY = 0;
  int32_t wheelMoved = 0;
};
