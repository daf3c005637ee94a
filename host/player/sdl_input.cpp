// SDL events as Win32 window messages.
#include "sdl_input.h"

#include "platform/window_messages.h"

namespace {

using namespace platform;

// The MK_ flags of the mouse buttons and modifier keys held now.
uint32_t HeldKeys(uint32_t buttons) {
  // The buttons come from the caller, but the modifiers are read from SDL's current state, not
  // from an event; the left button with Shift gives MK_LBUTTON | MK_SHIFT.
  uint32_t keys = 0;
  if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
  if (buttons & SDL_BUTTON_X1MASK) keys |= MK_XBUTTON1;
  if (buttons & SDL_BUTTON_X2MASK) keys |= MK_XBUTTON2;
  const SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) keys |= MK_SHIFT;
  if (mod & KMOD_CTRL) keys |= MK_CONTROL;
  return keys;
}

std::vector<RecordedMessage> KeyMessage(const SDL_KeyboardEvent& key) {
  const KeyCodes codes = KeyCodesOf(key.keysym.scancode);
  // A key that KeyCodesOf gives scan code 0 produces no message.
  if (codes.scanCode == 0) return {};
  const bool down = key.type == SDL_KEYDOWN;
  // The key-up flag is set only on release, and the repeat flag only on a repeated press.
  return {RecordedMessage{down ? WM_KEYDOWN : WM_KEYUP, codes.virtualKey,
                        keyMessageParameter(codes.scanCode, codes.extended, !down,
                                            down && key.repeat != 0)}};
}

std::vector<RecordedMessage> ButtonMessage(const SDL_MouseButtonEvent& button) {
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  // SDL's button state already includes (or no longer includes) this button, as Win32's does.
  const uint32_t held = HeldKeys(SDL_GetMouseState(nullptr, nullptr));
  const int32_t position = mousePositionParameter(button.x, button.y);
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      return {RecordedMessage{down ? WM_LBUTTONDOWN : WM_LBUTTONUP, held, position}};
    case SDL_BUTTON_RIGHT:
      return {RecordedMessage{down ? WM_RBUTTONDOWN : WM_RBUTTONUP, held, position}};
    case SDL_BUTTON_MIDDLE:
      return {RecordedMessage{down ? WM_MBUTTONDOWN : WM_MBUTTONUP, held, position}};
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2: {
      // Both extra buttons share one message pair; which one it was goes into wParam together with
      // the held keys.
      const uint32_t which = button.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2;
      return {RecordedMessage{down ? WM_XBUTTONDOWN : WM_XBUTTONUP, xButtonParameter(which, held),
                            position}};
    }
    // Any other button gives no message.
    default:
      return {};
  }
}

// Only these four window events produce messages. A close sets `quit` and still produces WM_CLOSE,
// so the engine receives it before the loop stops.
std::vector<RecordedMessage> WindowEventMessage(const SDL_WindowEvent& window, bool* quit) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return {RecordedMessage{WM_SIZE, 0, sizeParameter(window.data1, window.data2)}};
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return {RecordedMessage{WM_SETFOCUS, 0, 0}};
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return {RecordedMessage{WM_KILLFOCUS, 0, 0}};
    case SDL_WINDOWEVENT_CLOSE:
      *quit = true;
      return {RecordedMessage{WM_CLOSE, 0, 0}};
    default:
      return {};
  }
}

}  // namespace

// Each event gives no message or one, returned as a vector so that callers append whatever comes
// back.
std::vector<RecordedMessage> TranslateSdlEvent(const SDL_Event& event, bool* quit) {
  switch (event.type) {
    case SDL_QUIT:
      *quit = true;
      return {RecordedMessage{WM_CLOSE, 0, 0}};
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return KeyMessage(event.key);
    case SDL_MOUSEMOTION:
      return {RecordedMessage{WM_MOUSEMOVE, HeldKeys(event.motion.state),
                            mousePositionParameter(event.motion.x, event.motion.y)}};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return ButtonMessage(event.button);
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      // The wheel's position comes from the mouse state now, not from the event.
      const uint32_t buttons = SDL_GetMouseState(&x, &y);
      // Away from the user is positive, as in Win32; SDL flips it for "natural" scrolling.
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // One notch away from the user gives WHEEL_DELTA; a flipped event with y = 1 gives
      // -WHEEL_DELTA.
      const uint32_t wParam = wheelParameter(notches * WHEEL_DELTA) | HeldKeys(buttons);
      return {RecordedMessage{WM_MOUSEWHEEL, wParam, mousePositionParameter(x, y)}};
    }
    case SDL_WINDOWEVENT:
      return WindowEventMessage(event.window, quit);
    default:
      return {};
  }
}
