// Every key of a PC keyboard, as SDL names it, to the set-1 scan code and extended bit its key
// messages carry; every other SDL scancode gives no message.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "platform/window_messages.h"
#include "sdl_input.h"

namespace {

struct PcKey {
  SDL_Scancode sdl;
  uint8_t scan;
  bool extended;
};

constexpr bool ext = true;

// Rows of a 104/105-key board, then the keypad, the Japanese, Brazilian and Korean keys, the
// extra function keys and the system, media and browser keys of PC keyboards.
const PcKey pcKeyboard[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, false}, {SDL_SCANCODE_F1, 0x3B, false}, {SDL_SCANCODE_F2, 0x3C, false},
    {SDL_SCANCODE_F3, 0x3D, false}, {SDL_SCANCODE_F4, 0x3E, false}, {SDL_SCANCODE_F5, 0x3F, false},
    {SDL_SCANCODE_F6, 0x40, false}, {SDL_SCANCODE_F7, 0x41, false}, {SDL_SCANCODE_F8, 0x42, false},
    {SDL_SCANCODE_F9, 0x43, false}, {SDL_SCANCODE_F10, 0x44, false}, {SDL_SCANCODE_F11, 0x57, false},
    {SDL_SCANCODE_F12, 0x58, false}, {SDL_SCANCODE_PRINTSCREEN, 0x37, ext},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false}, {SDL_SCANCODE_PAUSE, 0x45, ext},

    {SDL_SCANCODE_GRAVE, 0x29, false}, {SDL_SCANCODE_1, 0x02, false}, {SDL_SCANCODE_2, 0x03, false},
    {SDL_SCANCODE_3, 0x04, false}, {SDL_SCANCODE_4, 0x05, false}, {SDL_SCANCODE_5, 0x06, false},
    {SDL_SCANCODE_6, 0x07, false}, {SDL_SCANCODE_7, 0x08, false}, {SDL_SCANCODE_8, 0x09, false},
    {SDL_SCANCODE_9, 0x0A, false}, {SDL_SCANCODE_0, 0x0B, false}, {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false}, {SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {SDL_SCANCODE_INSERT, 0x52, ext}, {SDL_SCANCODE_HOME, 0x47, ext}, {SDL_SCANCODE_PAGEUP, 0x49, ext},

    {SDL_SCANCODE_TAB, 0x0F, false}, {SDL_SCANCODE_Q, 0x10, false}, {SDL_SCANCODE_W, 0x11, false},
    {SDL_SCANCODE_E, 0x12, false}, {SDL_SCANCODE_R, 0x13, false}, {SDL_SCANCODE_T, 0x14, false},
    {SDL_SCANCODE_Y, 0x15, false}, {SDL_SCANCODE_U, 0x16, false}, {SDL_SCANCODE_I, 0x17, false},
    {SDL_SCANCODE_O, 0x18, false}, {SDL_SCANCODE_P, 0x19, false}, {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false}, {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_DELETE, 0x53, ext}, {SDL_SCANCODE_END, 0x4F, ext}, {SDL_SCANCODE_PAGEDOWN, 0x51, ext},

    {SDL_SCANCODE_CAPSLOCK, 0x3A, false}, {SDL_SCANCODE_A, 0x1E, false}, {SDL_SCANCODE_S, 0x1F, false},
    {SDL_SCANCODE_D, 0x20, false}, {SDL_SCANCODE_F, 0x21, false}, {SDL_SCANCODE_G, 0x22, false},
    {SDL_SCANCODE_H, 0x23, false}, {SDL_SCANCODE_J, 0x24, false}, {SDL_SCANCODE_K, 0x25, false},
    {SDL_SCANCODE_L, 0x26, false}, {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false}, {SDL_SCANCODE_NONUSHASH, 0x2B, false},
    {SDL_SCANCODE_RETURN, 0x1C, false},

    {SDL_SCANCODE_LSHIFT, 0x2A, false}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false},
    {SDL_SCANCODE_Z, 0x2C, false}, {SDL_SCANCODE_X, 0x2D, false}, {SDL_SCANCODE_C, 0x2E, false},
    {SDL_SCANCODE_V, 0x2F, false}, {SDL_SCANCODE_B, 0x30, false}, {SDL_SCANCODE_N, 0x31, false},
    {SDL_SCANCODE_M, 0x32, false}, {SDL_SCANCODE_COMMA, 0x33, false}, {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false}, {SDL_SCANCODE_RSHIFT, 0x36, false}, {SDL_SCANCODE_UP, 0x48, ext},

    {SDL_SCANCODE_LCTRL, 0x1D, false}, {SDL_SCANCODE_LGUI, 0x5B, ext}, {SDL_SCANCODE_LALT, 0x38, false},
    {SDL_SCANCODE_SPACE, 0x39, false}, {SDL_SCANCODE_RALT, 0x38, ext}, {SDL_SCANCODE_RGUI, 0x5C, ext},
    {SDL_SCANCODE_APPLICATION, 0x5D, ext}, {SDL_SCANCODE_RCTRL, 0x1D, ext},
    {SDL_SCANCODE_LEFT, 0x4B, ext}, {SDL_SCANCODE_DOWN, 0x50, ext}, {SDL_SCANCODE_RIGHT, 0x4D, ext},

    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false}, {SDL_SCANCODE_KP_DIVIDE, 0x35, ext},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false}, {SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {SDL_SCANCODE_KP_7, 0x47, false}, {SDL_SCANCODE_KP_8, 0x48, false}, {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false}, {SDL_SCANCODE_KP_4, 0x4B, false},
    {SDL_SCANCODE_KP_5, 0x4C, false}, {SDL_SCANCODE_KP_6, 0x4D, false}, {SDL_SCANCODE_KP_1, 0x4F, false},
    {SDL_SCANCODE_KP_2, 0x50, false}, {SDL_SCANCODE_KP_3, 0x51, false},
    {SDL_SCANCODE_KP_ENTER, 0x1C, ext}, {SDL_SCANCODE_KP_0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false}, {SDL_SCANCODE_KP_EQUALS, 0x59, false},
    {SDL_SCANCODE_KP_COMMA, 0x7E, false},

    {SDL_SCANCODE_INTERNATIONAL1, 0x73, false}, {SDL_SCANCODE_INTERNATIONAL2, 0x70, false},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D, false}, {SDL_SCANCODE_INTERNATIONAL4, 0x79, false},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B, false}, {SDL_SCANCODE_INTERNATIONAL6, 0x5C, false},
    {SDL_SCANCODE_LANG1, 0xF2, false}, {SDL_SCANCODE_LANG2, 0xF1, false},
    {SDL_SCANCODE_LANG3, 0x78, false}, {SDL_SCANCODE_LANG4, 0x77, false},
    {SDL_SCANCODE_LANG5, 0x76, false},

    {SDL_SCANCODE_F13, 0x64, false}, {SDL_SCANCODE_F14, 0x65, false}, {SDL_SCANCODE_F15, 0x66, false},
    {SDL_SCANCODE_F16, 0x67, false}, {SDL_SCANCODE_F17, 0x68, false}, {SDL_SCANCODE_F18, 0x69, false},
    {SDL_SCANCODE_F19, 0x6A, false}, {SDL_SCANCODE_F20, 0x6B, false}, {SDL_SCANCODE_F21, 0x6C, false},
    {SDL_SCANCODE_F22, 0x6D, false}, {SDL_SCANCODE_F23, 0x6E, false}, {SDL_SCANCODE_F24, 0x76, false},
    {SDL_SCANCODE_SYSREQ, 0x54, false},

    {SDL_SCANCODE_POWER, 0x5E, ext}, {SDL_SCANCODE_SLEEP, 0x5F, ext},
    {SDL_SCANCODE_MUTE, 0x20, ext}, {SDL_SCANCODE_AUDIOMUTE, 0x20, ext},
    {SDL_SCANCODE_VOLUMEDOWN, 0x2E, ext}, {SDL_SCANCODE_VOLUMEUP, 0x30, ext},
    {SDL_SCANCODE_AUDIOPREV, 0x10, ext}, {SDL_SCANCODE_AUDIONEXT, 0x19, ext},
    {SDL_SCANCODE_AUDIOPLAY, 0x22, ext}, {SDL_SCANCODE_AUDIOSTOP, 0x24, ext},
    {SDL_SCANCODE_CALCULATOR, 0x21, ext}, {SDL_SCANCODE_COMPUTER, 0x6B, ext},
    {SDL_SCANCODE_MAIL, 0x6C, ext}, {SDL_SCANCODE_MEDIASELECT, 0x6D, ext},
    {SDL_SCANCODE_AC_HOME, 0x32, ext}, {SDL_SCANCODE_AC_SEARCH, 0x65, ext},
    {SDL_SCANCODE_AC_BOOKMARKS, 0x66, ext}, {SDL_SCANCODE_AC_REFRESH, 0x67, ext},
    {SDL_SCANCODE_AC_STOP, 0x68, ext}, {SDL_SCANCODE_AC_FORWARD, 0x69, ext},
    {SDL_SCANCODE_AC_BACK, 0x6A, ext},
};

// Physical keys that send the same code: the ISO key beside Enter and the backslash key, the
// two names SDL has for the mute key, and F24 with the fifth language key.
const std::set<std::set<SDL_Scancode>> sharedCodes = {
    {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH},
    {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE},
    {SDL_SCANCODE_F24, SDL_SCANCODE_LANG5},
};

// Builds a zeroed SDL_Event carrying only the event type and the scancode; the type goes into both
// event.type and event.key.type so the event is a well-formed key event whichever field the
// translation reads, and keysym.sym and mod stay zero, so the expected messages must come from the
// scancode alone.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.keysym.scancode = code;
  return event;
}

// Walks every SDL scancode number from 0 up to SDL_NUM_SCANCODES - 1, including numbers SDL leaves
// unused, translating one press and one release of each; listed keys must give exactly one message
// per event, unlisted ones none.
TEST(KeyboardTable, EveryPcKeySendsItsScanCodeAndExtendedBit) {
  // Maps each scancode to its table row; emplace returns false on a second row for the same
  // scancode, so a duplicate in pcKeyboard fails here instead of the later row being silently
  // ignored.
  std::map<SDL_Scancode, const PcKey*> expected;
  for (const PcKey& key : pcKeyboard) {
    EXPECT_TRUE(expected.emplace(key.sdl, &key).second) << "listed twice: " << key.sdl;
  }
  // The key code the input device files each key under: scan code, plus 0x80 when extended.
  std::map<int, std::set<SDL_Scancode>> byKeyCode;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    const auto scancode = static_cast<SDL_Scancode>(code);
    // Only passed because TranslateSdlEvent takes it; this test does not check it for key events.
    bool quit = false;
    const std::vector<RecordedMessage> down = TranslateSdlEvent(KeyEvent(SDL_KEYDOWN, scancode), &quit);
    const std::vector<RecordedMessage> up = TranslateSdlEvent(KeyEvent(SDL_KEYUP, scancode), &quit);
    const auto found = expected.find(scancode);
    if (found == expected.end()) {
      EXPECT_TRUE(down.empty() && up.empty()) << "no PC key, yet a message: " << SDL_GetScancodeName(scancode)
                                              << " (" << code << ")";
      continue;
    }
    const PcKey& key = *found->second;
    // Asserted rather than expected so the down[0] and up[0] reads below never index an empty
    // vector; the test stops at the first key with the wrong message count.
    ASSERT_EQ(down.size(), 1u) << SDL_GetScancodeName(scancode);
    ASSERT_EQ(up.size(), 1u) << SDL_GetScancodeName(scancode);
    EXPECT_EQ(down[0].message, platform::WM_KEYDOWN);
    EXPECT_EQ(up[0].message, platform::WM_KEYUP);
    const auto lParam = static_cast<uint32_t>(down[0].lParam);
    // The press lParam holds a repeat count of 1 in bits 0 to 15, the scan code in bits 16 to 23
    // and the extended flag in bit 24; the right arrow, 0x4D extended, gives 1 | 0x004D0000 |
    // 0x01000000 = 0x014D0001.
    EXPECT_EQ(lParam, 1u | uint32_t{key.scan} << 16 | (key.extended ? 1u << 24 : 0u))
        << SDL_GetScancodeName(scancode);
    // A release carries the same lParam with bits 30 and 31 added, so the right arrow's release is
    // 0xC14D0001.
    EXPECT_EQ(static_cast<uint32_t>(up[0].lParam), lParam | 0xC0000000u) << SDL_GetScancodeName(scancode);
    EXPECT_EQ(up[0].wParam, down[0].wParam);
    EXPECT_NE(down[0].wParam, 0u) << "a key message without a virtual key: " << SDL_GetScancodeName(scancode);
    // Folds the extended flag into bit 7 so keys sharing a scan code stay apart: the right arrow
    // is 0x4D | 0x80 = 0xCD while keypad 6, the same 0x4D unextended, stays 0x4D.
    const int keyCode = platform::keyMessageScanCode(down[0].lParam) |
                        (platform::keyMessageExtended(down[0].lParam) ? 0x80 : 0);
    byKeyCode[keyCode].insert(scancode);
  }
  // Any key code reached by more than one scancode must match one of the sharedCodes sets exactly;
  // count compares whole sets, so a third key joining a listed pair fails as well.
  for (const auto& [keyCode, keys] : byKeyCode) {
    if (keys.size() > 1) {
      EXPECT_TRUE(sharedCodes.count(keys)) << "keys share key code " << keyCode;
    }
  }
}

TEST(KeyboardTable, VirtualKeysOfLettersDigitsAndFunctionKeys) {
  // Gives the wParam of the single press message, or 0 when the translation gives none or several,
  // so a missing key fails the comparison instead of indexing an empty vector.
  auto virtualKey = [](SDL_Scancode scancode) {
    bool quit = false;
    const std::vector<RecordedMessage> messages = TranslateSdlEvent(KeyEvent(SDL_KEYDOWN, scancode), &quit);
    return messages.size() == 1 ? messages[0].wParam : 0u;
  };
  // SDL numbers A to Z consecutively, and each letter's virtual key is its uppercase character
  // code.
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(virtualKey(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)), uint32_t('A' + i));
  }
  // SDL numbers the digits 1 to 9, then 0.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(virtualKey(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)), uint32_t('1' + i));
  }
  EXPECT_EQ(virtualKey(SDL_SCANCODE_0), uint32_t('0'));
  // Relies on SDL numbering F1 to F12 and F13 to F24 each consecutively; the virtual keys run on
  // unbroken, F1 to F12 at 0x70 to 0x7B and F13 to F24 at 0x7C to 0x87.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(virtualKey(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)), 0x70u + i) << "F" << i + 1;
    EXPECT_EQ(virtualKey(static_cast<SDL_Scancode>(SDL_SCANCODE_F13 + i)), 0x7Cu + i) << "F" << i + 13;
  }
  for (int i = 0; i < 9; ++i) {
    // SDL numbers the keypad digits 1 to 9 and then 0, as with the main digits; keypad 1 to 9 give
    // 0x61 to 0x69 and keypad 0 gives 0x60.
    EXPECT_EQ(virtualKey(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i)), 0x61u + i);
  }
  EXPECT_EQ(virtualKey(SDL_SCANCODE_KP_0), 0x60u);
  // Left and right modifiers share their virtual key; the scan code tells them apart.
  EXPECT_EQ(virtualKey(SDL_SCANCODE_LSHIFT), virtualKey(SDL_SCANCODE_RSHIFT));
  EXPECT_EQ(virtualKey(SDL_SCANCODE_LCTRL), virtualKey(SDL_SCANCODE_RCTRL));
  EXPECT_EQ(virtualKey(SDL_SCANCODE_LALT), virtualKey(SDL_SCANCODE_RALT));
}

}  // namespace
