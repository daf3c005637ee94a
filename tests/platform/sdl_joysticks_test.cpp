// SDL's joysticks through the platform, on a virtual joystick SDL drives without hardware.
#include "platform/sdl_joysticks.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class SdlJoysticksTest : public testing::Test {
 protected:
  void SetUp() override {
    source = platform::SdlJoysticks::create();
    ASSERT_NE(source, nullptr) << SDL_GetError();
    platform::setJoystickSource(source.get());
  }
  void TearDown() override {
    if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
    source.reset();  // uninstalls itself
  }

  // A plain joystick with 8 axes, 4 hats and 32 buttons, opened by us to drive it.
  SDL_Joystick* AttachStick() {
    virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 8, 32, 4);
    if (virtualIndex < 0) return nullptr;
    return SDL_JoystickOpen(virtualIndex);
  }

  std::unique_ptr<platform::SdlJoysticks> source;
  int virtualIndex = -1;
};

TEST_F(SdlJoysticksTest, AVirtualStickIsReadWithSlidersHatsAndButtons) {
  EXPECT_EQ(platform::joystickCount(), 0);
  SDL_Joystick* stick = AttachStick();
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualAxis(stick, 0, 32767);
  SDL_JoystickSetVirtualAxis(stick, 5, -20000);
  SDL_JoystickSetVirtualAxis(stick, 6, 1234);  // first slider
  SDL_JoystickSetVirtualHat(stick, 3, SDL_HAT_RIGHTDOWN);
  SDL_JoystickSetVirtualButton(stick, 31, 1);
  SDL_JoystickUpdate();

  ASSERT_EQ(platform::joystickCount(), 1);
  platform::JoystickState state;
  ASSERT_TRUE(platform::readJoystick(0, state));
  EXPECT_EQ(state.axes[0], 32767);
  EXPECT_EQ(state.axes[5], -20000);
  EXPECT_EQ(state.sliders[0], 1234);
  EXPECT_EQ(state.hats[3], platform::hatRight | platform::hatDown);
  EXPECT_EQ(state.hats[0], 0);
  EXPECT_TRUE(state.buttons[31]);
  EXPECT_FALSE(state.buttons[0]);
  EXPECT_FALSE(platform::readJoystick(1, state));

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(virtualIndex);
  virtualIndex = -1;
  EXPECT_EQ(platform::joystickCount(), 0);
}

TEST_F(SdlJoysticksTest, AGameControllerIsReadInItsStandardLayout) {
  virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(virtualIndex, 0) << SDL_GetError();
  if (!SDL_IsGameController(virtualIndex)) GTEST_SKIP() << "no controller mapping for virtual devices";
  SDL_Joystick* pad = SDL_JoystickOpen(virtualIndex);
  ASSERT_NE(pad, nullptr);
  // The source opens the controller first: SDL resets a virtual device's triggers on opening.
  ASSERT_EQ(platform::joystickCount(), 1);
  // A virtual controller's inputs are numbered as SDL's controller axes and buttons.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 1000);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 1);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  SDL_JoystickUpdate();

  platform::JoystickState state;
  ASSERT_TRUE(platform::readJoystick(0, state));
  EXPECT_EQ(state.axes[0], -32768);
  EXPECT_EQ(state.axes[4], 1000);  // right stick y as y rotation
  EXPECT_EQ(state.sliders[1], 32767);
  EXPECT_EQ(state.hats[0], platform::hatUp | platform::hatLeft);
  for (int b = 0; b < platform::joystickButtonCount; ++b) EXPECT_EQ(state.buttons[b], b == 3) << b;
  SDL_JoystickClose(pad);
}

}  // namespace
