// The player's live input and window: SDL's joysticks installed and pumped with or without a
// window, and the headless window's focus, foreground and class name.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "live_input.h"
#include "platform/sdl_window.h"
#include "platform/window_messages.h"
#include "player_window.h"

namespace {

// A plain virtual stick (8 axes, 32 buttons, 4 hats) attached for one test, with our own
// handle to drive it.
class VirtualStick {
 public:
  VirtualStick() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 8, 32, 4);
    if (index_ >= 0) handle_ = SDL_JoystickOpen(index_);
  }
  ~VirtualStick() {
    if (handle_ != nullptr) SDL_JoystickClose(handle_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  SDL_Joystick* handle() const { return handle_; }

 private:
  int index_ = -1;
  SDL_Joystick* handle_ = nullptr;
};

int FirstAxis() {
  platform::JoystickState state;
  return platform::readJoystick(0, state) ? state.axes[0] : -1;
}

TEST(LiveInput, HeadlessRunsReadSdlJoysticksAsThePumpUpdatesThem) {
  platform::ScriptedJoysticks scripted;
  platform::JoystickSourceScope scope(scripted);
  {
    LiveInput live(false, true);
    ASSERT_TRUE(live.JoysticksInstalled()) << SDL_GetError();
    EXPECT_NE(platform::joystickSource(), &scripted);
    EXPECT_EQ(platform::joystickCount(), 0);
    VirtualStick stick;
    ASSERT_NE(stick.handle(), nullptr) << SDL_GetError();
    ASSERT_EQ(platform::joystickCount(), 1);
    SDL_JoystickSetVirtualAxis(stick.handle(), 0, 12345);
    EXPECT_EQ(FirstAxis(), 0);  // not yet pumped
    bool quit = false;
    EXPECT_TRUE(live.Pump(&quit).empty());
    EXPECT_FALSE(quit);
    EXPECT_EQ(FirstAxis(), 12345);
  }
  // The source the process had before comes back.
  EXPECT_EQ(platform::joystickSource(), &scripted);
}

TEST(LiveInput, WithoutJoysticksTheProcessKeepsItsSource) {
  platform::ScriptedJoysticks scripted;
  platform::JoystickState state;
  state.axes[0] = 77;
  scripted.setJoystick(0, state);
  platform::JoystickSourceScope scope(scripted);
  LiveInput live(false, false);
  EXPECT_FALSE(live.JoysticksInstalled());
  bool quit = false;
  EXPECT_TRUE(live.Pump(&quit).empty());
  EXPECT_EQ(platform::joystickSource(), &scripted);
  EXPECT_EQ(FirstAxis(), 77);
}

// SDL stops moving joysticks while a process's windows have no focus; the player's keep
// moving, and the channels apply their own focus rule.
TEST(LiveInput, JoysticksMoveWhileTheWindowHasNoFocus) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string note;
  PlayerWindow opened = OpenPlayerWindow(false, 64, 48, &note);
  ASSERT_EQ(opened.headless, nullptr) << note;
  EXPECT_FALSE(opened.window->hasFocus());  // the display-less driver never gives focus
  EXPECT_EQ(opened.window->className(), "Kelvane");
  LiveInput live(true, true);
  ASSERT_TRUE(live.JoysticksInstalled()) << SDL_GetError();
  VirtualStick stick;
  ASSERT_NE(stick.handle(), nullptr) << SDL_GetError();
  ASSERT_EQ(platform::joystickCount(), 1);
  SDL_JoystickSetVirtualAxis(stick.handle(), 0, -4000);
  bool quit = false;
  live.Pump(&quit);
  EXPECT_EQ(FirstAxis(), -4000);
}

TEST(PlayerWindow, AHeadlessWindowAnswersFocusForegroundAndClassName) {
  std::string note;
  PlayerWindow opened = OpenPlayerWindow(true, 64, 48, &note);
  ASSERT_NE(opened.headless, nullptr);
  EXPECT_EQ(opened.window.get(), opened.headless);
  EXPECT_TRUE(note.empty()) << note;
  platform::Window* window = opened.window.get();
  // Not the editor's class: channels that read input only in the editor must not take the
  // player for it.
  EXPECT_EQ(window->className(), "Kelvane");
  EXPECT_NE(window->className(), "Kelvane Editor");
  EXPECT_EQ(window->clientWidth(), 64);
  EXPECT_EQ(window->clientHeight(), 48);

  struct Step {
    uint32_t message;
    bool focused;
  };
  const Step steps[] = {
      {platform::WM_KEYDOWN, true},  // a new window has the focus; other messages keep it
      {platform::WM_KILLFOCUS, false},
      {platform::WM_MOUSEMOVE, false},
      {platform::WM_KILLFOCUS, false},
      {platform::WM_SETFOCUS, true},
  };
  for (const Step& step : steps) {
    FollowFocusMessage(*opened.headless, RecordedMessage{step.message, 0, 0});
    const platform::WindowHandle expected = step.focused ? window : nullptr;
    EXPECT_EQ(window->hasFocus(), step.focused) << step.message;
    EXPECT_EQ(platform::focusWindow(), expected) << step.message;
    EXPECT_EQ(platform::foregroundWindow(), expected) << step.message;
    EXPECT_EQ(platform::activeWindow(), expected) << step.message;
  }
}

}  // namespace
