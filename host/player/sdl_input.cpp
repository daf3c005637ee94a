// SDL events as Win32 window messages.
#include "sdl_input.h"

namespace {

constexpr uint32_t wmSize = 0x0005, wmSetFocus = 0x0007, wmKillFocus = 0x0008, wmClose = 0x0010;
constexpr uint32_t wmKeyDown = 0x0100, wmKeyUp = 0x0101;
constexpr uint32_t wmMouseMove = 0x0200, wmLButtonDown = 0x0201, wmLButtonUp = 0x0202;
constexpr uint32_t wmRButtonDown = 0x0204, wmRButtonUp = 0x0205;
constexpr uint32_t wmMButtonDown = 0x0207, wmMButtonUp = 0x0208, wmMouseWheel = 0x020A;
constexpr uint32_t mkLButton = 0x01, mkRButton = 0x02, mkShift = 0x04, mkControl = 0x08,
                   mkMButton = 0x10;
constexpr int wheelDelta = 120;

struct KeyEntry {
  SDL_Scancode sdl;
  uint8_t scanCode;
  bool extended;
  uint8_t virtualKey;
};

// SDL (USB usage) codes to PC set-1 scan codes and virtual keys.
constexpr KeyEntry keyTable[] = {
    {SDL_SCANCODE_A, 0x1E, false, 'A'}, {SDL_SCANCODE_B, 0x30, false, 'B'},
    {SDL_SCANCODE_C, 0x2E, false, 'C'}, {SDL_SCANCODE_D, 0x20, false, 'D'},
    {SDL_SCANCODE_E, 0x12, false, 'E'}, {SDL_SCANCODE_F, 0x21, false, 'F'},
    {SDL_SCANCODE_G, 0x22, false, 'G'}, {SDL_SCANCODE_H, 0x23, false, 'H'},
    {SDL_SCANCODE_I, 0x17, false, 'I'}, {SDL_SCANCODE_J, 0x24, false, 'J'},
    {SDL_SCANCODE_K, 0x25, false, 'K'}, {SDL_SCANCODE_L, 0x26, false, 'L'},
    {SDL_SCANCODE_M, 0x32, false, 'M'}, {SDL_SCANCODE_N, 0x31, false, 'N'},
    {SDL_SCANCODE_O, 0x18, false, 'O'}, {SDL_SCANCODE_P, 0x19, false, 'P'},
    {SDL_SCANCODE_Q, 0x10, false, 'Q'}, {SDL_SCANCODE_R, 0x13, false, 'R'},
    {SDL_SCANCODE_S, 0x1F, false, 'S'}, {SDL_SCANCODE_T, 0x14, false, 'T'},
    {SDL_SCANCODE_U, 0x16, false, 'U'}, {SDL_SCANCODE_V, 0x2F, false, 'V'},
    {SDL_SCANCODE_W, 0x11, false, 'W'}, {SDL_SCANCODE_X, 0x2D, false, 'X'},
    {SDL_SCANCODE_Y, 0x15, false, 'Y'}, {SDL_SCANCODE_Z, 0x2C, false, 'Z'},
    {SDL_SCANCODE_1, 0x02, false, '1'}, {SDL_SCANCODE_2, 0x03, false, '2'},
    {SDL_SCANCODE_3, 0x04, false, '3'}, {SDL_SCANCODE_4, 0x05, false, '4'},
    {SDL_SCANCODE_5, 0x06, false, '5'}, {SDL_SCANCODE_6, 0x07, false, '6'},
    {SDL_SCANCODE_7, 0x08, false, '7'}, {SDL_SCANCODE_8, 0x09, false, '8'},
    {SDL_SCANCODE_9, 0x0A, false, '9'}, {SDL_SCANCODE_0, 0x0B, false, '0'},
    {SDL_SCANCODE_RETURN, 0x1C, false, 0x0D}, {SDL_SCANCODE_ESCAPE, 0x01, false, 0x1B},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false, 0x08}, {SDL_SCANCODE_TAB, 0x0F, false, 0x09},
    {SDL_SCANCODE_SPACE, 0x39, false, 0x20}, {SDL_SCANCODE_MINUS, 0x0C, false, 0xBD},
    {SDL_SCANCODE_EQUALS, 0x0D, false, 0xBB}, {SDL_SCANCODE_LEFTBRACKET, 0x1A, false, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false, 0xDD}, {SDL_SCANCODE_BACKSLASH, 0x2B, false, 0xDC},
    {SDL_SCANCODE_SEMICOLON, 0x27, false, 0xBA}, {SDL_SCANCODE_APOSTROPHE, 0x28, false, 0xDE},
    {SDL_SCANCODE_GRAVE, 0x29, false, 0xC0}, {SDL_SCANCODE_COMMA, 0x33, false, 0xBC},
    {SDL_SCANCODE_PERIOD, 0x34, false, 0xBE}, {SDL_SCANCODE_SLASH, 0x35, false, 0xBF},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false, 0x14},
    {SDL_SCANCODE_F1, 0x3B, false, 0x70}, {SDL_SCANCODE_F2, 0x3C, false, 0x71},
    {SDL_SCANCODE_F3, 0x3D, false, 0x72}, {SDL_SCANCODE_F4, 0x3E, false, 0x73},
    {SDL_SCANCODE_F5, 0x3F, false, 0x74}, {SDL_SCANCODE_F6, 0x40, false, 0x75},
    {SDL_SCANCODE_F7, 0x41, false, 0x76}, {SDL_SCANCODE_F8, 0x42, false, 0x77},
    {SDL_SCANCODE_F9, 0x43, false, 0x78}, {SDL_SCANCODE_F10, 0x44, false, 0x79},
    {SDL_SCANCODE_F11, 0x57, false, 0x7A}, {SDL_SCANCODE_F12, 0x58, false, 0x7B},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true, 0x2C}, {SDL_SCANCODE_SCROLLLOCK, 0x46, false, 0x91},
    {SDL_SCANCODE_PAUSE, 0x45, true, 0x13}, {SDL_SCANCODE_INSERT, 0x52, true, 0x2D},
    {SDL_SCANCODE_HOME, 0x47, true, 0x24}, {SDL_SCANCODE_PAGEUP, 0x49, true, 0x21},
    {SDL_SCANCODE_DELETE, 0x53, true, 0x2E}, {SDL_SCANCODE_END, 0x4F, true, 0x23},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true, 0x22}, {SDL_SCANCODE_RIGHT, 0x4D, true, 0x27},
    {SDL_SCANCODE_LEFT, 0x4B, true, 0x25}, {SDL_SCANCODE_DOWN, 0x50, true, 0x28},
    {SDL_SCANCODE_UP, 0x48, true, 0x26}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false, 0x90},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true, 0x6F}, {SDL_SCANCODE_KP_MULTIPLY, 0x37, false, 0x6A},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false, 0x6D}, {SDL_SCANCODE_KP_PLUS, 0x4E, false, 0x6B},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true, 0x0D}, {SDL_SCANCODE_KP_1, 0x4F, false, 0x61},
    {SDL_SCANCODE_KP_2, 0x50, false, 0x62}, {SDL_SCANCODE_KP_3, 0x51, false, 0x63},
    {SDL_SCANCODE_KP_4, 0x4B, false, 0x64}, {SDL_SCANCODE_KP_5, 0x4C, false, 0x65},
    {SDL_SCANCODE_KP_6, 0x4D, false, 0x66}, {SDL_SCANCODE_KP_7, 0x47, false, 0x67},
    {SDL_SCANCODE_KP_8, 0x48, false, 0x68}, {SDL_SCANCODE_KP_9, 0x49, false, 0x69},
    {SDL_SCANCODE_KP_0, 0x52, false, 0x60}, {SDL_SCANCODE_KP_PERIOD, 0x53, false, 0x6E},
    {SDL_SCANCODE_LCTRL, 0x1D, false, 0x11}, {SDL_SCANCODE_LSHIFT, 0x2A, false, 0x10},
    {SDL_SCANCODE_LALT, 0x38, false, 0x12}, {SDL_SCANCODE_LGUI, 0x5B, true, 0x5B},
    {SDL_SCANCODE_RCTRL, 0x1D, true, 0x11}, {SDL_SCANCODE_RSHIFT, 0x36, false, 0x10},
    {SDL_SCANCODE_RALT, 0x38, true, 0x12}, {SDL_SCANCODE_RGUI, 0x5C, true, 0x5C},
};

int32_t PackPoint(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                              static_cast<uint32_t>(x & 0xFFFF));
}

// The MK_ flags of the mouse buttons and modifier keys held now.
uint32_t HeldKeys(uint32_t buttons) {
  uint32_t keys = 0;
  if (buttons & SDL_BUTTON_LMASK) keys |= mkLButton;
  if (buttons & SDL_BUTTON_RMASK) keys |= mkRButton;
  if (buttons & SDL_BUTTON_MMASK) keys |= mkMButton;
  const SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) keys |= mkShift;
  if (mod & KMOD_CTRL) keys |= mkControl;
  return keys;
}

}  // namespace

KeyCodes KeyCodesOf(SDL_Scancode scancode) {
  for (const KeyEntry& entry : keyTable) {
    if (entry.sdl == scancode) return KeyCodes{entry.scanCode, entry.extended, entry.virtualKey};
  }
  return KeyCodes{};
}

std::vector<WindowMessage> TranslateSdlEvent(const SDL_Event& event, bool* quit) {
  switch (event.type) {
    case SDL_QUIT:
      *quit = true;
      return {WindowMessage{wmClose, 0, 0}};
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyCodes codes = KeyCodesOf(event.key.keysym.scancode);
      if (codes.scanCode == 0) return {};
      const bool down = event.type == SDL_KEYDOWN;
      uint32_t lParam = 1u | (static_cast<uint32_t>(codes.scanCode) << 16) |
                        (codes.extended ? 1u << 24 : 0u);
      if (!down || event.key.repeat) lParam |= 1u << 30;  // previous key state: down
      if (!down) lParam |= 1u << 31;                      // transition: released
      return {WindowMessage{down ? wmKeyDown : wmKeyUp, codes.virtualKey,
                            static_cast<int32_t>(lParam)}};
    }
    case SDL_MOUSEMOTION:
      return {WindowMessage{wmMouseMove, HeldKeys(event.motion.state),
                            PackPoint(event.motion.x, event.motion.y)}};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      uint32_t message = 0;
      if (event.button.button == SDL_BUTTON_LEFT) message = down ? wmLButtonDown : wmLButtonUp;
      else if (event.button.button == SDL_BUTTON_RIGHT) message = down ? wmRButtonDown : wmRButtonUp;
      else if (event.button.button == SDL_BUTTON_MIDDLE) message = down ? wmMButtonDown : wmMButtonUp;
      if (message == 0) return {};
      return {WindowMessage{message, HeldKeys(SDL_GetMouseState(nullptr, nullptr)),
                            PackPoint(event.button.x, event.button.y)}};
    }
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      const uint32_t buttons = SDL_GetMouseState(&x, &y);
      const int delta = event.wheel.y * wheelDelta;
      const uint32_t wParam = (static_cast<uint32_t>(delta & 0xFFFF) << 16) | HeldKeys(buttons);
      return {WindowMessage{wmMouseWheel, wParam, PackPoint(x, y)}};
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return {WindowMessage{wmSize, 0, PackPoint(event.window.data1, event.window.data2)}};
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return {WindowMessage{wmSetFocus, 0, 0}};
        case SDL_WINDOWEVENT_FOCUS_LOST:
          return {WindowMessage{wmKillFocus, 0, 0}};
        case SDL_WINDOWEVENT_CLOSE:
          *quit = true;
          return {WindowMessage{wmClose, 0, 0}};
        default:
          return {};
      }
    default:
      return {};
  }
}
