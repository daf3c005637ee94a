// SDL scancodes (USB usages) to PC set-1 scan codes, after the published USB-to-PS/2
// translation, with the virtual keys of a US layout.
#include "sdl_keys.h"

namespace {

// One row of the table: the SDL scancode it matches, the set-1 scan code and E0 prefix a PC
// keyboard sends for that key, and the virtual key; KeyCodesOf copies the last three fields into a
// KeyCodes.
struct KeyEntry {
  SDL_Scancode sdl;
  uint8_t scanCode;
  bool extended;
  uint8_t virtualKey;
};

// E0 and plain name the extended field so each row reads as the prefix the key sends, and
// noVirtualKey marks rows whose key has no virtual key, which is the 0xFF the KeyCodes comment
// promises.
constexpr bool E0 = true;
constexpr bool plain = false;
constexpr uint8_t noVirtualKey = 0xFF;

// A key is identified by its scan code together with the extended bit, so one scan code may appear
// in several rows. Return is 0x1C plain and keypad Enter is 0x1C E0. Left Ctrl is 0x1D plain and
// right Ctrl is 0x1D E0, whose input-device code is 0x1D | 0x80 = 0x9D. NumLock is 0x45 plain and
// Pause is 0x45 E0. Rows that give exactly the same codes, such as NONUSHASH with BACKSLASH or
// MUTE with AUDIOMUTE, make both SDL keys look identical downstream. Letters and digits use their
// uppercase character as the virtual key.
constexpr KeyEntry keyTable[] = {
    // Letters and digits.
    {SDL_SCANCODE_A, 0x1E, plain, 'A'}, {SDL_SCANCODE_B, 0x30, plain, 'B'},
    {SDL_SCANCODE_C, 0x2E, plain, 'C'}, {SDL_SCANCODE_D, 0x20, plain, 'D'},
    {SDL_SCANCODE_E, 0x12, plain, 'E'}, {SDL_SCANCODE_F, 0x21, plain, 'F'},
    {SDL_SCANCODE_G, 0x22, plain, 'G'}, {SDL_SCANCODE_H, 0x23, plain, 'H'},
    {SDL_SCANCODE_I, 0x17, plain, 'I'}, {SDL_SCANCODE_J, 0x24, plain, 'J'},
    {SDL_SCANCODE_K, 0x25, plain, 'K'}, {SDL_SCANCODE_L, 0x26, plain, 'L'},
    {SDL_SCANCODE_M, 0x32, plain, 'M'}, {SDL_SCANCODE_N, 0x31, plain, 'N'},
    {SDL_SCANCODE_O, 0x18, plain, 'O'}, {SDL_SCANCODE_P, 0x19, plain, 'P'},
    {SDL_SCANCODE_Q, 0x10, plain, 'Q'}, {SDL_SCANCODE_R, 0x13, plain, 'R'},
    {SDL_SCANCODE_S, 0x1F, plain, 'S'}, {SDL_SCANCODE_T, 0x14, plain, 'T'},
    {SDL_SCANCODE_U, 0x16, plain, 'U'}, {SDL_SCANCODE_V, 0x2F, plain, 'V'},
    {SDL_SCANCODE_W, 0x11, plain, 'W'}, {SDL_SCANCODE_X, 0x2D, plain, 'X'},
    {SDL_SCANCODE_Y, 0x15, plain, 'Y'}, {SDL_SCANCODE_Z, 0x2C, plain, 'Z'},
    {SDL_SCANCODE_1, 0x02, plain, '1'}, {SDL_SCANCODE_2, 0x03, plain, '2'},
    {SDL_SCANCODE_3, 0x04, plain, '3'}, {SDL_SCANCODE_4, 0x05, plain, '4'},
    {SDL_SCANCODE_5, 0x06, plain, '5'}, {SDL_SCANCODE_6, 0x07, plain, '6'},
    {SDL_SCANCODE_7, 0x08, plain, '7'}, {SDL_SCANCODE_8, 0x09, plain, '8'},
    {SDL_SCANCODE_9, 0x0A, plain, '9'}, {SDL_SCANCODE_0, 0x0B, plain, '0'},
    // Main block.
    {SDL_SCANCODE_RETURN, 0x1C, plain, 0x0D}, {SDL_SCANCODE_ESCAPE, 0x01, plain, 0x1B},
    {SDL_SCANCODE_BACKSPACE, 0x0E, plain, 0x08}, {SDL_SCANCODE_TAB, 0x0F, plain, 0x09},
    {SDL_SCANCODE_SPACE, 0x39, plain, 0x20}, {SDL_SCANCODE_MINUS, 0x0C, plain, 0xBD},
    {SDL_SCANCODE_EQUALS, 0x0D, plain, 0xBB}, {SDL_SCANCODE_LEFTBRACKET, 0x1A, plain, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, plain, 0xDD}, {SDL_SCANCODE_BACKSLASH, 0x2B, plain, 0xDC},
    // The ISO key beside Enter sends the backslash key's code.
    {SDL_SCANCODE_NONUSHASH, 0x2B, plain, 0xDC},
    {SDL_SCANCODE_SEMICOLON, 0x27, plain, 0xBA}, {SDL_SCANCODE_APOSTROPHE, 0x28, plain, 0xDE},
    {SDL_SCANCODE_GRAVE, 0x29, plain, 0xC0}, {SDL_SCANCODE_COMMA, 0x33, plain, 0xBC},
    {SDL_SCANCODE_PERIOD, 0x34, plain, 0xBE}, {SDL_SCANCODE_SLASH, 0x35, plain, 0xBF},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, plain, 0x14}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56, plain, 0xE2},
    // Function keys.
    {SDL_SCANCODE_F1, 0x3B, plain, 0x70}, {SDL_SCANCODE_F2, 0x3C, plain, 0x71},
    {SDL_SCANCODE_F3, 0x3D, plain, 0x72}, {SDL_SCANCODE_F4, 0x3E, plain, 0x73},
    {SDL_SCANCODE_F5, 0x3F, plain, 0x74}, {SDL_SCANCODE_F6, 0x40, plain, 0x75},
    {SDL_SCANCODE_F7, 0x41, plain, 0x76}, {SDL_SCANCODE_F8, 0x42, plain, 0x77},
    {SDL_SCANCODE_F9, 0x43, plain, 0x78}, {SDL_SCANCODE_F10, 0x44, plain, 0x79},
    {SDL_SCANCODE_F11, 0x57, plain, 0x7A}, {SDL_SCANCODE_F12, 0x58, plain, 0x7B},
    {SDL_SCANCODE_F13, 0x64, plain, 0x7C}, {SDL_SCANCODE_F14, 0x65, plain, 0x7D},
    {SDL_SCANCODE_F15, 0x66, plain, 0x7E}, {SDL_SCANCODE_F16, 0x67, plain, 0x7F},
    {SDL_SCANCODE_F17, 0x68, plain, 0x80}, {SDL_SCANCODE_F18, 0x69, plain, 0x81},
    {SDL_SCANCODE_F19, 0x6A, plain, 0x82}, {SDL_SCANCODE_F20, 0x6B, plain, 0x83},
    {SDL_SCANCODE_F21, 0x6C, plain, 0x84}, {SDL_SCANCODE_F22, 0x6D, plain, 0x85},
    {SDL_SCANCODE_F23, 0x6E, plain, 0x86}, {SDL_SCANCODE_F24, 0x76, plain, 0x87},
    // Editing and navigation. Pause is E1-prefixed; it counts as extended, as its key code does.
    {SDL_SCANCODE_PRINTSCREEN, 0x37, E0, 0x2C}, {SDL_SCANCODE_SYSREQ, 0x54, plain, 0x2C},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, plain, 0x91}, {SDL_SCANCODE_PAUSE, 0x45, E0, 0x13},
    {SDL_SCANCODE_INSERT, 0x52, E0, 0x2D}, {SDL_SCANCODE_HOME, 0x47, E0, 0x24},
    {SDL_SCANCODE_PAGEUP, 0x49, E0, 0x21}, {SDL_SCANCODE_DELETE, 0x53, E0, 0x2E},
    {SDL_SCANCODE_END, 0x4F, E0, 0x23}, {SDL_SCANCODE_PAGEDOWN, 0x51, E0, 0x22},
    {SDL_SCANCODE_RIGHT, 0x4D, E0, 0x27}, {SDL_SCANCODE_LEFT, 0x4B, E0, 0x25},
    {SDL_SCANCODE_DOWN, 0x50, E0, 0x28}, {SDL_SCANCODE_UP, 0x48, E0, 0x26},
    // Keypad.
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, plain, 0x90}, {SDL_SCANCODE_KP_DIVIDE, 0x35, E0, 0x6F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, plain, 0x6A}, {SDL_SCANCODE_KP_MINUS, 0x4A, plain, 0x6D},
    {SDL_SCANCODE_KP_PLUS, 0x4E, plain, 0x6B}, {SDL_SCANCODE_KP_ENTER, 0x1C, E0, 0x0D},
    {SDL_SCANCODE_KP_1, 0x4F, plain, 0x61}, {SDL_SCANCODE_KP_2, 0x50, plain, 0x62},
    {SDL_SCANCODE_KP_3, 0x51, plain, 0x63}, {SDL_SCANCODE_KP_4, 0x4B, plain, 0x64},
    {SDL_SCANCODE_KP_5, 0x4C, plain, 0x65}, {SDL_SCANCODE_KP_6, 0x4D, plain, 0x66},
    {SDL_SCANCODE_KP_7, 0x47, plain, 0x67}, {SDL_SCANCODE_KP_8, 0x48, plain, 0x68},
    {SDL_SCANCODE_KP_9, 0x49, plain, 0x69}, {SDL_SCANCODE_KP_0, 0x52, plain, 0x60},
    {SDL_SCANCODE_KP_PERIOD, 0x53, plain, 0x6E}, {SDL_SCANCODE_KP_EQUALS, 0x59, plain, 0x92},
    {SDL_SCANCODE_KP_COMMA, 0x7E, plain, 0xC2},
    // Modifiers and the Windows keys.
    {SDL_SCANCODE_LCTRL, 0x1D, plain, 0x11}, {SDL_SCANCODE_LSHIFT, 0x2A, plain, 0x10},
    {SDL_SCANCODE_LALT, 0x38, plain, 0x12}, {SDL_SCANCODE_LGUI, 0x5B, E0, 0x5B},
    {SDL_SCANCODE_RCTRL, 0x1D, E0, 0x11}, {SDL_SCANCODE_RSHIFT, 0x36, plain, 0x10},
    {SDL_SCANCODE_RALT, 0x38, E0, 0x12}, {SDL_SCANCODE_RGUI, 0x5C, E0, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D, E0, 0x5D},
    // Japanese, Brazilian and Korean keys. The fifth language key shares F24's code.
    {SDL_SCANCODE_INTERNATIONAL1, 0x73, plain, 0xC1}, {SDL_SCANCODE_INTERNATIONAL2, 0x70, plain, 0x15},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D, plain, 0xDC}, {SDL_SCANCODE_INTERNATIONAL4, 0x79, plain, 0x1C},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B, plain, 0x1D}, {SDL_SCANCODE_INTERNATIONAL6, 0x5C, plain, noVirtualKey},
    {SDL_SCANCODE_LANG1, 0xF2, plain, 0x15}, {SDL_SCANCODE_LANG2, 0xF1, plain, 0x19},
    {SDL_SCANCODE_LANG3, 0x78, plain, noVirtualKey}, {SDL_SCANCODE_LANG4, 0x77, plain, noVirtualKey},
    {SDL_SCANCODE_LANG5, 0x76, plain, noVirtualKey},
    // System, media and browser keys of PC keyboards. SDL reports the media mute key under
    // either of its two mute codes.
    {SDL_SCANCODE_POWER, 0x5E, E0, noVirtualKey}, {SDL_SCANCODE_SLEEP, 0x5F, E0, 0x5F},
    {SDL_SCANCODE_MUTE, 0x20, E0, 0xAD}, {SDL_SCANCODE_AUDIOMUTE, 0x20, E0, 0xAD},
    {SDL_SCANCODE_VOLUMEDOWN, 0x2E, E0, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0x30, E0, 0xAF},
    {SDL_SCANCODE_AUDIONEXT, 0x19, E0, 0xB0}, {SDL_SCANCODE_AUDIOPREV, 0x10, E0, 0xB1},
    {SDL_SCANCODE_AUDIOSTOP, 0x24, E0, 0xB2}, {SDL_SCANCODE_AUDIOPLAY, 0x22, E0, 0xB3},
    {SDL_SCANCODE_MAIL, 0x6C, E0, 0xB4}, {SDL_SCANCODE_MEDIASELECT, 0x6D, E0, 0xB5},
    {SDL_SCANCODE_COMPUTER, 0x6B, E0, 0xB6}, {SDL_SCANCODE_CALCULATOR, 0x21, E0, 0xB7},
    {SDL_SCANCODE_AC_BACK, 0x6A, E0, 0xA6}, {SDL_SCANCODE_AC_FORWARD, 0x69, E0, 0xA7},
    {SDL_SCANCODE_AC_REFRESH, 0x67, E0, 0xA8}, {SDL_SCANCODE_AC_STOP, 0x68, E0, 0xA9},
    {SDL_SCANCODE_AC_SEARCH, 0x65, E0, 0xAA}, {SDL_SCANCODE_AC_BOOKMARKS, 0x66, E0, 0xAB},
    {SDL_SCANCODE_AC_HOME, 0x32, E0, 0xAC},
};

}  // namespace

// This is a linear search over the table, and the first row whose SDL scancode matches is
// returned. A scancode with no row gives the default KeyCodes: scan code 0, not extended and
// virtual key 0. Virtual key 0 is not the noVirtualKey marker, so callers must test scanCode, not
// virtualKey, to find keys that have no PC code.
KeyCodes KeyCodesOf(SDL_Scancode scancode) {
  for (const KeyEntry& entry : keyTable) {
    if (entry.sdl == scancode) return KeyCodes{entry.scanCode, entry.extended, entry.virtualKey};
  }
  // Any scancode not in the table ends here, including SDL_SCANCODE_UNKNOWN.
  return KeyCodes{};
}
