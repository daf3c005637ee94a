// Window message numbers and parameter layouts under their customary values: hosts build
// these messages from their own events, the engine's channels decode them.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_XBUTTONDOWN = 0x020B;
inline constexpr uint32_t WM_XBUTTONUP = 0x020C;

// Every message above by its customary name, for texts that name messages.
struct NamedWindowMessage {
  uint32_t message;
  const char* name;
};
inline constexpr NamedWindowMessage windowMessageNames[] = {
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_SYSKEYUP, "WM_SYSKEYUP"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
    {WM_MBUTTONUP, "WM_MBUTTONUP"},
    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
    {WM_XBUTTONDOWN, "WM_XBUTTONDOWN"},
    {WM_XBUTTONUP, "WM_XBUTTONUP"},
};

// The buttons and keys held, in the low word of the mouse messages' first parameter.
inline constexpr uint32_t MK_LBUTTON = 0x0001;
inline constexpr uint32_t MK_RBUTTON = 0x0002;
inline constexpr uint32_t MK_SHIFT = 0x0004;
inline constexpr uint32_t MK_CONTROL = 0x0008;
inline constexpr uint32_t MK_MBUTTON = 0x0010;
inline constexpr uint32_t MK_XBUTTON1 = 0x0020;
inline constexpr uint32_t MK_XBUTTON2 = 0x0040;

// One wheel notch.
inline constexpr int WHEEL_DELTA = 120;
// The extra mouse buttons, in the high word of the X button messages' first parameter.
inline constexpr uint32_t XBUTTON1 = 0x0001;
inline constexpr uint32_t XBUTTON2 = 0x0002;

// The second parameter of a key message: repeat count 1, the PC set-1 scan code in bits
// 16..23, bit 24 for an extended key (the E0-prefixed ones), the previous state (bit 30) for
// a release or a repeated press, and the transition bit (31) for a release.
constexpr int32_t keyMessageParameter(uint8_t scanCode, bool extended, bool release,
                                      bool repeat = false) {
  uint32_t value = 1u | (static_cast<uint32_t>(scanCode) << 16);
  if (extended) value |= 1u << 24;
  if (release || repeat) value |= 1u << 30;
  if (release) value |= 1u << 31;
  return static_cast<int32_t>(value);
}
constexpr uint8_t keyMessageScanCode(int32_t lParam) {
  return static_cast<uint8_t>(static_cast<uint32_t>(lParam) >> 16);
}
constexpr bool keyMessageExtended(int32_t lParam) {
  return ((static_cast<uint32_t>(lParam) >> 24) & 1u) != 0;
}

// The second parameter of a mouse message: client x in the low word, y in the high word,
// each signed.
constexpr int32_t mousePositionParameter(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(x))) |
                              (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
constexpr int mousePositionX(int32_t lParam) {
  return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu);
}
constexpr int mousePositionY(int32_t lParam) {
  return static_cast<int16_t>(static_cast<uint32_t>(lParam) >> 16);
}

// The first parameter of WM_MOUSEWHEEL: the signed movement (WHEEL_DELTA per notch, away from
// the user positive) in the high word.
constexpr uint32_t wheelParameter(int delta) {
  return static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16;
}
constexpr int wheelDelta(uint32_t wParam) { return static_cast<int16_t>(wParam >> 16); }

// The first parameter of the X button messages: the button (XBUTTON1 or XBUTTON2) in the high
// word, the MK_ flags in the low word.
constexpr uint32_t xButtonParameter(uint32_t button, uint32_t heldKeys) {
  return (button << 16) | (heldKeys & 0xFFFFu);
}

// The second parameter of WM_SIZE: the new client width in the low word, height in the high.
constexpr int32_t sizeParameter(int width, int height) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(width))) |
                              (static_cast<uint32_t>(static_cast<uint16_t>(height)) << 16));
}

}  // namespace platform
