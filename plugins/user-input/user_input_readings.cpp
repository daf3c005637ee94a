// The readings of the user input channel: keyboard, any key, modifier keys, mouse items with
// the shared click edge, joystick items, and the camera-relative mouse deltas. Without an
// input device every reading gives its false value (0 for movements and axes).
#include <cmath>

#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_user_input.h"
#include "hux_input_device.h"
#include "sdk/graphics_device.h"

namespace {

// Raw axis values are multiplied by this; for example, 1000 reads as 1.0.
constexpr float axisScale = 0.001f;
// Turns hundredths of a degree into radians; for example, 9000 gives π/2.
constexpr float hatScale = (1.0f / 36000.0f) * 2.0f * D3DX_PI;
// Mouse counts to world units; for example, 20 counts give 1.0.
constexpr float cameraDeltaScale = 0.05f;

// Modifier byte read for info values 0, 1, 2.
constexpr int modifierForInfoValue[] = {modifierShift, modifierControl, modifierAlt};

}  // namespace

float Hux_DX8_UserInput::GetUserKeyBoardInputInformation() {
  const DirectInput* state = RefreshedState();
  if (state == nullptr || GetIfNoUpdate()) return falseValue;
  // Bit 0x80 of a key byte marks it as down. An infoValue outside 0..255 reads false.
  return Pick(infoValue >= 0 && infoValue < 256 && (state->keys[infoValue] & 0x80) != 0);
}

float Hux_DX8_UserInput::GetAnyKeyInformation() {
  const DirectInput* state = RefreshedState();
  if (state == nullptr || GetIfNoUpdate()) return falseValue;
  // Any non-zero byte counts, not only the 0x80 bit.
  for (uint8_t key : state->keys) {
    if (key != 0) return trueValue;
  }
  return falseValue;
}

float Hux_DX8_UserInput::GetExtraKeyInformation() {
  const DirectInput* state = RefreshedState();
  if (state == nullptr || GetIfNoUpdate()) return falseValue;
  if (infoValue < 0 || infoValue > 2) return falseValue;
  // infoValue 0, 1 and 2 pick Shift, Control and Alt through the table above.
  return Pick(state->modifiers[modifierForInfoValue[infoValue]] != 0);
}

bool Hux_DX8_UserInput::GetIfCASPressed() {
  if (inputDevice == nullptr || GetIfNoUpdate()) return false;
  const DirectInput* state = RefreshedState();
  // Indexes modifier bytes 0..2 directly rather than through modifierForInfoValue.
  return state->modifiers[0] != 0 || state->modifiers[1] != 0 || state->modifiers[2] != 0;
}

float Hux_DX8_UserInput::GetMouseInformation() {
  const DirectInput* state = RefreshedState();
  // Movements read 0, everything else the false value, and the edge is left as it is.
  if (state == nullptr || GetIfNoUpdate()) {
    // Values 2, 3 and 6 are mouse x, mouse y and the wheel.
    return infoValue == 2 || infoValue == 3 || infoValue == 6 ? 0.0f : falseValue;
  }
  auto down = [state](int button) { return state->mouseButtons[button] != 0; };
  // clickArmed is one flag shared by both edge kinds and both buttons. Reads while down, down, up,
  // down give true, false, false, true: one trueValue per press, rearmed by any read that sees the
  // button up.
  auto pressedEdge = [this, &down](int button) {
    if (!down(button)) {
      clickArmed = true;
      return falseValue;
    }
    if (!clickArmed) return falseValue;
    clickArmed = false;
    return trueValue;
  };
  // The mirror of pressedEdge: a read while the button is down rearms the flag, and the first read
  // after release gives trueValue.
  auto releasedEdge = [this, &down](int button) {
    if (down(button)) {
      clickArmed = true;
      return falseValue;
    }
    if (!clickArmed) return falseValue;
    clickArmed = false;
    return trueValue;
  };
  switch (infoValue) {
    case 0: return Pick(down(0));
    case 1: return Pick(down(1));
    case 2: return static_cast<float>(state->mouseX);
    case 3: return static_cast<float>(state->mouseY);
    case 4: return pressedEdge(0);
    case 5: return pressedEdge(1);
    case 6: return static_cast<float>(state->mouseWheel);
    case 7: return Pick(down(2));
    case 8: return Pick(down(3));
    case 9: return releasedEdge(0);
    case 10: return releasedEdge(1);
    default: return falseValue;
  }
}

float Hux_DX8_UserInput::GetJoystickInformation(int joystick) {
  // Without a device this gives 0, not falseValue.
  if (inputDevice == nullptr) return 0.0f;
  inputDevice->CallChannel();
  const DIJOYSTATE* stick = inputDevice->GetJoystickState(joystick);
  if (stick == nullptr) return 0.0f;
  const bool noUpdate = GetIfNoUpdate();
  auto axis = [noUpdate](int32_t value) { return noUpdate ? 0.0f : static_cast<float>(value) * axisScale; };
  const int value = infoValue;
  // Values 3..20 read buttons 0..17.
  if (value >= 3 && value <= 20) {
    if (noUpdate) return falseValue;
    return Pick((stick->rgbButtons[value - 3] & 0x80) != 0);
  }
  if (value >= 26 && value <= 29) {
    if (noUpdate) return 0.0f;
    const uint32_t hat = stick->rgdwPOV[value - 26];
    // A POV reading whose low word is 0xFFFF means the hat is centred.
    if ((hat & 0xFFFF) == 0xFFFF) return -1.0f;  // centred
    return static_cast<float>(hat) * hatScale;
  }
  // Axis values read 0 in no-update mode; other values read falseValue.
  switch (value) {
    case 0: return axis(stick->lX);
    case 1: return axis(stick->lY);
    case 2: return axis(stick->lZ);
    case 21: return axis(stick->lRx);
    case 22: return axis(stick->lRy);
    case 23: return axis(stick->lRz);
    case 24: return axis(stick->rglSlider[0]);
    case 25: return axis(stick->rglSlider[1]);
    default: return falseValue;
  }
}

bool Hux_DX8_UserInput::CameraRelativeDelta(float& x, float& z) {
  x = z = 0.0f;
  // The graphics device is fetched once and cached for later calls.
  if (graphicsDevice == nullptr) graphicsDevice = FetchGraphicsDevice(engineInterface);
  if (graphicsDevice == nullptr || inputDevice == nullptr) return false;
  const DirectInput* state = inputDevice->GetDirectInput();  // no refresh, by design
  D3DXMATRIX camera = graphicsDevice->GetCameraMatrix();
  D3DXMATRIX rotation;
  // A camera matrix that cannot be inverted leaves both deltas at 0.
  if (D3DXMatrixInverse(&rotation, nullptr, &camera) == nullptr) return false;
  // Clearing the translation row leaves only the rotation to apply.
  rotation._41 = rotation._42 = rotation._43 = 0.0f;
  // For example, mouseX 10 and mouseY −20 give (0.5, 0, 1.0). With an identity camera, x is 0.5
  // and z is 1.0.
  const D3DXVECTOR3 movement(cameraDeltaScale * static_cast<float>(state->mouseX), 0.0f,
                             -cameraDeltaScale * static_cast<float>(state->mouseY));
  D3DXVECTOR3 turned;
  D3DXVec3TransformCoord(&turned, &movement, &rotation);
  x = turned.x;
  z = turned.z;
  return true;
}

float Hux_DX8_UserInput::GetCameraRelativeDeltaX() {
  float x, z;
  // The success flag is ignored; on failure x was already set to 0.
  CameraRelativeDelta(x, z);
  return x;
}

float Hux_DX8_UserInput::GetCameraRelativeDeltaY() {
  float x, z;
  CameraRelativeDelta(x, z);
  return z;  // the world's forward component: the mouse's y moves along the ground
}
