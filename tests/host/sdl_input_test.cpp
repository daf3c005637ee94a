// SDL events as the window messages the engine receives: numbers and parameters.
#include <gtest/gtest.h>

#include "platform/window_messages.h"
#include "sdl_input.h"

namespace {

// Builds a key event from a zero-initialised SDL_Event, so every field not set here, modifiers
// included, is zero; a nonzero repeat marks an auto-repeated press.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = code;
  event.key.repeat = repeat;
  return event;
}

// Each expected lParam follows the Win32 keyboard layout: repeat count 1 in the low word, the
// set-1 scan code in bits 16–23 (0x1E for A), bit 24 for extended keys such as UP, RCTRL and
// KP_ENTER, bit 30 when the key was already down (the repeat case) and bit 31 on release, so
// key-up gives 0xC01E0001.
TEST(SdlInput, KeysCarryTheirScanCodeVirtualKeyAndTransitionBits) {
  const struct {
    SDL_Event event;
    uint32_t message;
    uint32_t wParam;
    uint32_t lParam;
  } cases[] = {
      {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A), 0x0100, 'A', 0x001E0001},
      {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, 1), 0x0100, 'A', 0x401E0001},
      {KeyEvent(SDL_KEYUP, SDL_SCANCODE_A), 0x0101, 'A', 0xC01E0001},
      {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP), 0x0100, 0x26, 0x01480001},
      {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RCTRL), 0x0100, 0x11, 0x011D0001},
      {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE), 0x0100, 0x20, 0x00390001},
      {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F12), 0x0100, 0x7B, 0x00580001},
      {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER), 0x0100, 0x0D, 0x011C0001},
  };
  for (const auto& c : cases) {
    bool quit = false;
    const std::vector<RecordedMessage> messages = TranslateSdlEvent(c.event, &quit);
    // The cases carry no name, so the expected lParam is printed to tell which one failed.
    ASSERT_EQ(messages.size(), 1u) << c.lParam;
    EXPECT_EQ(messages[0].message, c.message);
    EXPECT_EQ(messages[0].wParam, c.wParam);
    // Compared as unsigned so that values with bit 31 set, as in the release case, match the
    // unsigned literals in the table.
    EXPECT_EQ(static_cast<uint32_t>(messages[0].lParam), c.lParam);
    EXPECT_FALSE(quit);
  }
  // Keys without a PC counterpart give nothing.
  bool quit = false;
  // SDL_SCANCODE_UNDO maps to no PC key, so the translation returns an empty list.
  EXPECT_TRUE(TranslateSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UNDO), &quit).empty());
}

TEST(SdlInput, MouseWindowAndQuitEvents) {
  bool quit = false;
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_RIGHT;
  event.button.x = 300;
  event.button.y = 20;
  std::vector<RecordedMessage> messages = TranslateSdlEvent(event, &quit);
  ASSERT_EQ(messages.size(), 1u);
  // 0x0204 is WM_RBUTTONDOWN; lParam packs the client position with y in the high word and x in
  // the low, here 0x0014012C.
  EXPECT_EQ(messages[0].message, 0x0204u);
  EXPECT_EQ(messages[0].lParam, (20 << 16) | 300);

  event = SDL_Event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = 5;
  event.motion.y = 7;
  // The held-buttons mask becomes wParam: a held left button gives 0x0001, the Win32 MK_LBUTTON
  // flag.
  event.motion.state = SDL_BUTTON_LMASK;
  messages = TranslateSdlEvent(event, &quit);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (RecordedMessage{0x0200, 0x0001, (7 << 16) | 5}));

  event = SDL_Event{};
  event.type = SDL_WINDOWEVENT;
  // A size change becomes WM_SIZE (0x0005) with wParam 0 and height over width in lParam, 600 <<
  // 16 | 800.
  event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  event.window.data1 = 800;
  event.window.data2 = 600;
  messages = TranslateSdlEvent(event, &quit);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (RecordedMessage{0x0005, 0, (600 << 16) | 800}));
  // The mouse and window events above leave the quit flag false.
  EXPECT_FALSE(quit);

  event = SDL_Event{};
  // SDL_QUIT both sets the flag and produces one WM_CLOSE (0x0010) message.
  event.type = SDL_QUIT;
  messages = TranslateSdlEvent(event, &quit);
  EXPECT_TRUE(quit);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, 0x0010u);
}

TEST(SdlInput, ExtraButtonsWheelAndFocusEvents) {
  using namespace platform;
  struct Case {
    const char* what;
    SDL_Event event;
    RecordedMessage message;
  };
  auto button = [](Uint32 type, Uint8 which) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.x = 12;
    event.button.y = -3;  // outside the client area while the button is held
    return event;
  };
  auto wheel = [](Sint32 y, Uint32 direction) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.direction = direction;
    return event;
  };
  auto windowEvent = [](Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
  };
  // The expected position is built with the platform's packing helper; y is -3 so that a negative
  // coordinate must survive packing into the high word.
  const int32_t at = mousePositionParameter(12, -3);
  const Case cases[] = {
      {"first extra button down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1),
       {WM_XBUTTONDOWN, XBUTTON1 << 16, at}},
      {"second extra button up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X2),
       {WM_XBUTTONUP, XBUTTON2 << 16, at}},
      {"middle button up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), {WM_MBUTTONUP, 0, at}},
      {"wheel away from the user", wheel(2, SDL_MOUSEWHEEL_NORMAL), {WM_MOUSEWHEEL, 240u << 16, 0}},
      {"wheel towards the user", wheel(-1, SDL_MOUSEWHEEL_NORMAL),
       {WM_MOUSEWHEEL, uint32_t(uint16_t(-120)) << 16, 0}},
      // "Natural" scrolling reports the wheel reversed; Win32 counts the wheel's own turn.
      {"flipped wheel", wheel(1, SDL_MOUSEWHEEL_FLIPPED), {WM_MOUSEWHEEL, uint32_t(uint16_t(-120)) << 16, 0}},
      {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {WM_SETFOCUS, 0, 0}},
      {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {WM_KILLFOCUS, 0, 0}},
  };
  for (const Case& c : cases) {
    bool quit = false;
    const std::vector<RecordedMessage> messages = TranslateSdlEvent(c.event, &quit);
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_EQ(messages[0], c.message) << c.what;
    // Besides the whole-message check, the decoded y is compared, so a lost sign in the high word
    // shows up as a y value in the failure output.
    EXPECT_EQ(mousePositionY(messages[0].lParam), mousePositionY(c.message.lParam)) << c.what;
    EXPECT_FALSE(quit) << c.what;
  }
  bool quit = false;
  // Closing the window from the desktop gives exactly one WM_CLOSE and sets the quit flag, as
  // SDL_QUIT does.
  EXPECT_EQ(TranslateSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), &quit),
            (std::vector<RecordedMessage>{{WM_CLOSE, 0, 0}}));
  EXPECT_TRUE(quit);
}

TEST(InputScript, MessagesWrittenAndReadBackAreTheSame) {
  const std::vector<TimedMessage> messages = {
      {0, {0x0100, 0x41, 0x001E0001}}, {3, {0x0200, 1, (7 << 16) | 5}}, {3, {0x0999, 2, -1}}};
  std::string text;
  for (const TimedMessage& m : messages) text += FormatTimedMessage(m) + "\n";
  // A line is the frame, then the message as a name or 4-digit hex, then wParam and lParam as
  // 8-digit hex; -1 is written as its 32-bit pattern 0xFFFFFFFF.
  EXPECT_NE(text.find("3 0x0999 0x00000002 0xFFFFFFFF"), std::string::npos) << text;
  std::string error;
  auto parsed = ParseInputScript(text, &error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_EQ(parsed->size(), messages.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ((*parsed)[i].frame, messages[i].frame);
    EXPECT_EQ((*parsed)[i].message, messages[i].message);
  }
  // TakeFrame(n) hands back the messages for frame n: one at frame 0, none at 2, both at 3, after
  // which nothing is left and Finished holds.
  InputReplay replay(*parsed);
  EXPECT_EQ(replay.TakeFrame(0).size(), 1u);
  EXPECT_TRUE(replay.TakeFrame(2).empty());
  EXPECT_EQ(replay.TakeFrame(3).size(), 2u);
  EXPECT_TRUE(replay.Finished());
}

TEST(InputScript, RecordingsNameTheMessagesByTheirWin32Numbers) {
  // Written out from the Win32 message numbers, not from the player's table.
  const std::pair<const char*, uint32_t> names[] = {
      {"WM_SIZE", 0x0005},        {"WM_ACTIVATE", 0x0006},    {"WM_SETFOCUS", 0x0007},
      {"WM_KILLFOCUS", 0x0008},   {"WM_CLOSE", 0x0010},       {"WM_KEYDOWN", 0x0100},
      {"WM_KEYUP", 0x0101},       {"WM_CHAR", 0x0102},        {"WM_SYSKEYDOWN", 0x0104},
      {"WM_SYSKEYUP", 0x0105},    {"WM_MOUSEMOVE", 0x0200},   {"WM_LBUTTONDOWN", 0x0201},
      {"WM_LBUTTONUP", 0x0202},   {"WM_RBUTTONDOWN", 0x0204}, {"WM_RBUTTONUP", 0x0205},
      {"WM_MBUTTONDOWN", 0x0207}, {"WM_MBUTTONUP", 0x0208},   {"WM_MOUSEWHEEL", 0x020A},
      {"WM_XBUTTONDOWN", 0x020B}, {"WM_XBUTTONUP", 0x020C},
  };
  for (const auto& [name, number] : names) {
    EXPECT_EQ(WindowMessageName(number), name);
    // Every name is written with the same wParam and lParam, so lines differ only in the name;
    // parsing each back must give its number again.
    const std::string line = FormatTimedMessage(TimedMessage{7, {number, 0x27, 0x014D0001}});
    EXPECT_EQ(line, "7 " + std::string(name) + " 0x00000027 0x014D0001");
    std::string error;
    auto parsed = ParseInputScript(line + "\n", &error);
    ASSERT_TRUE(parsed && parsed->size() == 1) << line << ": " << error;
    EXPECT_EQ((*parsed)[0].message.message, number) << name;
  }
  // Numbers without a name are written as numbers.
  EXPECT_EQ(WindowMessageName(0x0003), "");
  // 0x0003 has no name, so it is written as a 4-digit hex number, as in the round trip above.
  EXPECT_EQ(FormatTimedMessage(TimedMessage{0, {0x0003, 0, 0}}), "0 0x0003 0x00000000 0x00000000");
}

}  // namespace
