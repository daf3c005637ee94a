// The input device's window messages: keys by scan code, mouse position, buttons and wheel.
#include "hux_input_device.h"
#include "platform/window_messages.h"

namespace {
constexpr int buttonLeft = 0;
constexpr int buttonRight = 1;
constexpr int buttonMiddle = 2;
constexpr int buttonExtra = 3;
}  // namespace

void Hux_InputDevice::TakeWindowMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
  using namespace platform;
  auto key = [&](bool down) {
    const int code = keyMessageScanCode(lParam) | (keyMessageExtended(lParam) ? 0x80 : 0);
    keysDown[code] = down;
    if (down) keysPressed[code] = true;
  };
  auto button = [&](int index, bool down) {
    buttonsDown[index] = down;
    if (down) buttonsPressed[index] = true;
  };
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      key(true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      key(false);
      break;
    case WM_MOUSEMOVE: {
      const int x = mousePositionX(lParam);
      const int y = mousePositionY(lParam);
      // The first position after start or a focus loss only sets where movement counts from.
      if (cursorKnown) {
        movedX += x - cursorX;
        movedY += y - cursorY;
      }
      cursorX = x;
      cursorY = y;
      cursorKnown = true;
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      button(buttonLeft, message == WM_LBUTTONDOWN);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      button(buttonRight, message == WM_RBUTTONDOWN);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      button(buttonMiddle, message == WM_MBUTTONDOWN);
      break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
      if ((wParam >> 16) == XBUTTON1) button(buttonExtra, message == WM_XBUTTONDOWN);
      break;
    case WM_MOUSEWHEEL:
      wheelMoved += wheelDelta(wParam);
      break;
    case WM_KILLFOCUS:
      ReleaseAll();
      break;
    default:
      break;
  }
}

// Without the focus no release reaches the window: nothing may stay held.
void Hux_InputDevice::ReleaseAll() {
  for (bool& down : keysDown) down = false;
  for (bool& down : buttonsDown) down = false;
  cursorKnown = false;
}
