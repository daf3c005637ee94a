// SDL events as the window messages the engine receives: numbers and parameters.
#include <gtest/gtest.h>

#include "sdl_input.h"

namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = code;
  event.key.repeat = repeat;
  return event;
}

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
    const std::vector<WindowMessage> messages = TranslateSdlEvent(c.event, &quit);
    ASSERT_EQ(messages.size(), 1u) << c.lParam;
    EXPECT_EQ(messages[0].message, c.message);
    EXPECT_EQ(messages[0].wParam, c.wParam);
    EXPECT_EQ(static_cast<uint32_t>(messages[0].lParam), c.lParam);
    EXPECT_FALSE(quit);
  }
  // Keys without a PC counterpart give nothing.
  bool quit = false;
  EXPECT_TRUE(TranslateSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK), &quit).empty());
}

TEST(SdlInput, MouseWindowAndQuitEvents) {
  bool quit = false;
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_RIGHT;
  event.button.x = 300;
  event.button.y = 20;
  std::vector<WindowMessage> messages = TranslateSdlEvent(event, &quit);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, 0x0204u);
  EXPECT_EQ(messages[0].lParam, (20 << 16) | 300);

  event = SDL_Event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = 5;
  event.motion.y = 7;
  event.motion.state = SDL_BUTTON_LMASK;
  messages = TranslateSdlEvent(event, &quit);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (WindowMessage{0x0200, 0x0001, (7 << 16) | 5}));

  event = SDL_Event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  event.window.data1 = 800;
  event.window.data2 = 600;
  messages = TranslateSdlEvent(event, &quit);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (WindowMessage{0x0005, 0, (600 << 16) | 800}));
  EXPECT_FALSE(quit);

  event = SDL_Event{};
  event.type = SDL_QUIT;
  messages = TranslateSdlEvent(event, &quit);
  EXPECT_TRUE(quit);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, 0x0010u);
}

TEST(InputScript, MessagesWrittenAndReadBackAreTheSame) {
  const std::vector<TimedMessage> messages = {
      {0, {0x0100, 0x41, 0x001E0001}}, {3, {0x0200, 1, (7 << 16) | 5}}, {3, {0x0999, 2, -1}}};
  std::string text;
  for (const TimedMessage& m : messages) text += FormatTimedMessage(m) + "\n";
  EXPECT_NE(text.find("3 0x0999 0x00000002 0xFFFFFFFF"), std::string::npos) << text;
  std::string error;
  auto parsed = ParseInputScript(text, &error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_EQ(parsed->size(), messages.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ((*parsed)[i].frame, messages[i].frame);
    EXPECT_EQ((*parsed)[i].message, messages[i].message);
  }
  InputReplay replay(*parsed);
  EXPECT_EQ(replay.TakeFrame(0).size(), 1u);
  EXPECT_TRUE(replay.TakeFrame(2).empty());
  EXPECT_EQ(replay.TakeFrame(3).size(), 2u);
  EXPECT_TRUE(replay.Finished());
}

}  // namespace
