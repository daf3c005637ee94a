// The input device channel: event registration, the once-per-frame refresh and the queries.
#include <cstring>

#include "hux_input_device.h"
#include "platform/joysticks.h"
#include "runtime/engine_interface.h"

namespace {

constexpr int windowMessageEvent = 1;

// -32768..32767 to -1000..1000.
int32_t AxisReading(int16_t value) { return static_cast<int32_t>(value) * 1000 / 32767; }

// Up, right, down, left bits to hundredths of a degree clockwise from up; opposite directions
// together read as centred.
uint32_t HatReading(uint8_t directions) {
  constexpr uint32_t c = hatCentred;
  constexpr uint32_t angles[16] = {
      c,     0,     9000,  4500,   // none, up, right, up right
      18000, c,     13500, c,      // down, up down, down right, up right down
      27000, 31500, c,     c,      // left, up left, left right, up left right
      22500, c,     c,     c};     // down left, ...
  return angles[directions & 15];
}

DIJOYSTATE JoystickReading(const platform::JoystickState& state) {
  DIJOYSTATE reading{};
  int32_t* axes[platform::joystickAxisCount] = {&reading.lX,  &reading.lY,  &reading.lZ,
                                                &reading.lRx, &reading.lRy, &reading.lRz};
  for (int a = 0; a < platform::joystickAxisCount; ++a) *axes[a] = AxisReading(state.axes[a]);
  for (int s = 0; s < platform::joystickSliderCount; ++s) {
    reading.rglSlider[s] = AxisReading(state.sliders[s]);
  }
  for (int h = 0; h < platform::joystickHatCount; ++h) reading.rgdwPOV[h] = HatReading(state.hats[h]);
  for (int b = 0; b < platform::joystickButtonCount; ++b) {
    reading.rgbButtons[b] = state.buttons[b] ? 0x80 : 0;
  }
  return reading;
}

}  // namespace

Hux_InputDevice::Hux_InputDevice() {
  SetChannelName("DX8 InputDevice");
  if (engineInterface != nullptr) {
    engineInterface->AddChannelToEvent(this, windowMessageEvent);
    listening = true;
  }
}

Hux_InputDevice::~Hux_InputDevice() {
  // The engine's event table holds a plain pointer to this channel.
  if (listening && engineInterface != nullptr) {
    engineInterface->RemoveChannelFromEvent(this, windowMessageEvent);
  }
}

void Hux_InputDevice::CallChannel() {
  if (CheckRenderCount()) Refresh();
}

void Hux_InputDevice::DoEvent(int event, unsigned long data) {
  if (event != windowMessageEvent || data == 0) return;
  // The engine's message record: message, first and second parameter, 32 bits each.
  uint32_t record[3];
  std::memcpy(record, reinterpret_cast<const void*>(data), sizeof(record));
  TakeWindowMessage(record[0], record[1], static_cast<int32_t>(record[2]));
}

DirectInput* Hux_InputDevice::GetDirectInput() { return &published; }

DIJOYSTATE* Hux_InputDevice::GetJoystickState(int joystick) {
  if (joystick < 0 || joystick >= joystickCount) return nullptr;
  return &joysticks[joystick];
}

int Hux_InputDevice::GetInputMode() { return inputMode; }
void Hux_InputDevice::SetInputMode(int mode) { inputMode = mode; }

void Hux_InputDevice::Refresh() {
  for (int k = 0; k < 256; ++k) {
    published.keys[k] = keysDown[k] || keysPressed[k] ? 0x80 : 0;
    keysPressed[k] = false;
  }
  for (int b = 0; b < 4; ++b) {
    published.mouseButtons[b] = buttonsDown[b] || buttonsPressed[b] ? 0x80 : 0;
    buttonsPressed[b] = false;
  }
  const uint8_t* keys = published.keys;
  published.modifiers[modifierControl] = keys[0x1D] | keys[0x9D];
  published.modifiers[modifierShift] = keys[0x2A] | keys[0x36];
  published.modifiers[modifierAlt] = keys[0x38] | keys[0xB8];
  published.cursorX = cursorX;
  published.cursorY = cursorY;
  published.mouseX = movedX;
  published.mouseY = movedY;
  published.mouseWheel = wheelMoved;
  movedX = movedY = wheelMoved = 0;
  RefreshJoysticks();
}

void Hux_InputDevice::RefreshJoysticks() {
  const int available = platform::joystickCount();
  joystickCount = 0;
  for (int j = 0; j < available && j < maxJoysticks; ++j) {
    platform::JoystickState state;
    // A device that cannot be read is published as centred and released.
    joysticks[j] = platform::readJoystick(j, state) ? JoystickReading(state)
                                                    : JoystickReading(platform::JoystickState{});
    joystickCount = j + 1;
  }
}
