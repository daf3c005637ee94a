// SDL joysticks and game controllers read into the platform's joystick states.
#include "platform/sdl_joysticks.h"

#include <SDL.h>

#include <vector>

namespace platform {

namespace {

// One entry per SDL device index, in SDL's order. id is the instance ID used to notice changes. A
// device opened as a game controller holds both handles, and only the controller is closed for it;
// a plain joystick has a null controller and its own joystick handle.
struct OpenDevice {
  SDL_JoystickID id = -1;
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;  // the controller's own joystick when it is one
};

// Maps SDL's hat bits to the platform's one by one, so a diagonal such as SDL_HAT_RIGHTUP sets
// both hatRight and hatUp, and a centred hat gives 0.
uint8_t HatDirections(Uint8 hat) {
  uint8_t directions = 0;
  if (hat & SDL_HAT_UP) directions |= hatUp;
  if (hat & SDL_HAT_RIGHT) directions |= hatRight;
  if (hat & SDL_HAT_DOWN) directions |= hatDown;
  if (hat & SDL_HAT_LEFT) directions |= hatLeft;
  return directions;
}

// Fills the controller layout: left stick to axes 0 and 1, right stick to axes 3 and 4, triggers
// to sliders 0 and 1, the d-pad to hat 0, and eleven buttons to buttons 0..10 in the listed order,
// so state.buttons must hold at least eleven. Axis 2 and every other field keep what the caller
// left, which readJoystick clears to zero first.
void ReadController(SDL_GameController* controller, JoystickState& state) {
  state.axes[0] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  state.axes[1] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
  state.axes[3] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
  state.axes[4] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY);
  state.sliders[0] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  state.sliders[1] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  auto pressed = [controller](SDL_GameControllerButton button) {
    return SDL_GameControllerGetButton(controller, button) != 0;
  };
  uint8_t pad = 0;
  if (pressed(SDL_CONTROLLER_BUTTON_DPAD_UP)) pad |= hatUp;
  if (pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) pad |= hatRight;
  if (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) pad |= hatDown;
  if (pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) pad |= hatLeft;
  state.hats[0] = pad;
  constexpr SDL_GameControllerButton buttons[] = {
      SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
      SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
      SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,
      SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
      SDL_CONTROLLER_BUTTON_GUIDE};
  int i = 0;
  for (SDL_GameControllerButton button : buttons) state.buttons[i++] = pressed(button);
}

void ReadJoystick(SDL_Joystick* joystick, JoystickState& state) {
  const int axes = SDL_JoystickNumAxes(joystick);
  // Raw axes fill axes first and spill into sliders: raw axis joystickAxisCount becomes
  // sliders[0], the next one sliders[1]. Axes beyond both arrays are dropped, as are extra hats
  // and buttons below, and a negative count from SDL runs no loop.
  for (int a = 0; a < axes && a < joystickAxisCount + joystickSliderCount; ++a) {
    const Sint16 value = SDL_JoystickGetAxis(joystick, a);
    if (a < joystickAxisCount) {
      state.axes[a] = value;
    } else {
      state.sliders[a - joystickAxisCount] = value;
    }
  }
  const int hats = SDL_JoystickNumHats(joystick);
  for (int h = 0; h < hats && h < joystickHatCount; ++h) {
    state.hats[h] = HatDirections(SDL_JoystickGetHat(joystick, h));
  }
  const int buttons = SDL_JoystickNumButtons(joystick);
  for (int b = 0; b < buttons && b < joystickButtonCount; ++b) {
    state.buttons[b] = SDL_JoystickGetButton(joystick, b) != 0;
  }
}

}  // namespace

struct SdlJoysticks::Devices {
  std::vector<OpenDevice> open;

  ~Devices() { Close(); }

  void Close() {
    for (OpenDevice& device : open) {
      if (device.controller != nullptr) {
        SDL_GameControllerClose(device.controller);
      } else if (device.joystick != nullptr) {
        SDL_JoystickClose(device.joystick);
      }
    }
    open.clear();
  }

  // Reopens the list when SDL's devices differ from the open ones (a device came or went).
  void Update() {
    // The open list matches only when SDL reports the same number of devices with the same
    // instance IDs in the same order. Any difference, a reordering included, closes every handle
    // and reopens all devices.
    const int count = SDL_NumJoysticks();
    bool same = count == static_cast<int>(open.size());
    for (int i = 0; same && i < count; ++i) same = SDL_JoystickGetDeviceInstanceID(i) == open[i].id;
    if (same) return;
    Close();
    for (int i = 0; i < count; ++i) {
      OpenDevice device;
      device.id = SDL_JoystickGetDeviceInstanceID(i);
      // A controller that fails to open falls back to a plain joystick. If that also fails, the
      // entry keeps null handles and readJoystick returns false for its index.
      if (SDL_IsGameController(i)) device.controller = SDL_GameControllerOpen(i);
      device.joystick = device.controller != nullptr ? SDL_GameControllerGetJoystick(device.controller)
                                                     : SDL_JoystickOpen(i);
      open.push_back(device);
    }
  }
};

std::unique_ptr<SdlJoysticks> SdlJoysticks::create() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
  return std::unique_ptr<SdlJoysticks>(new SdlJoysticks(std::make_unique<Devices>()));
}

SdlJoysticks::SdlJoysticks(std::unique_ptr<Devices> devices) : devices_(std::move(devices)) {}

SdlJoysticks::~SdlJoysticks() {
  // Unregisters first so that no caller of the process-wide source reaches this object while it
  // closes. Handles are then closed while the subsystems are still initialised.
  if (joystickSource() == this) setJoystickSource(nullptr);
  devices_->Close();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

int SdlJoysticks::joystickCount() {
  devices_->Update();
  return static_cast<int>(devices_->open.size());
}

bool SdlJoysticks::readJoystick(int index, JoystickState& state) {
  devices_->Update();
  if (index < 0 || index >= static_cast<int>(devices_->open.size())) return false;
  const OpenDevice& device = devices_->open[index];
  // The state is cleared before the handles are checked, so fields a reader does not write are
  // zero. An entry with no handle returns false with the state already cleared, while an
  // out-of-range index leaves it untouched.
  state = JoystickState{};
  if (device.controller != nullptr) {
    ReadController(device.controller, state);
  } else if (device.joystick != nullptr) {
    ReadJoystick(device.joystick, state);
  } else {
    return false;
  }
  return true;
}

}  // namespace platform
