// The process's joystick source: none installed, a scripted one, and scoped installation.
#include "platform/joysticks.h"

#include <gtest/gtest.h>

namespace {

TEST(JoysticksTest, WithoutASourceThereAreNoDevices) {
  // No source may be installed at the start; with none, the count is zero and every read fails.
  ASSERT_EQ(platform::joystickSource(), nullptr);
  platform::JoystickState state;
  EXPECT_EQ(platform::joystickCount(), 0);
  EXPECT_FALSE(platform::readJoystick(0, state));
}

TEST(JoysticksTest, ScriptedDevicesAreReadUntilRemoved) {
  platform::ScriptedJoysticks scripted;
  platform::JoystickState state;
  {
    // The scope installs the scripted source for this block only and restores the previous one
    // when it ends.
    platform::JoystickSourceScope scope(scripted);
    EXPECT_EQ(platform::joystickCount(), 0);
    platform::JoystickState set;
    set.axes[4] = -123;
    set.hats[1] = platform::hatLeft;
    set.buttons[7] = true;
    scripted.setJoystick(2, set);
    scripted.setJoystick(-1, set);  // ignored
    // The count is the highest set index plus one: setting index 2 gives 3, while indexes 0 and 1
    // stay unset and fail to read.
    EXPECT_EQ(platform::joystickCount(), 3);
    EXPECT_FALSE(platform::readJoystick(0, state));
    EXPECT_FALSE(platform::readJoystick(-1, state));
    ASSERT_TRUE(platform::readJoystick(2, state));
    EXPECT_EQ(state.axes[4], -123);
    EXPECT_EQ(state.hats[1], platform::hatLeft);
    EXPECT_TRUE(state.buttons[7]);
    scripted.removeJoystick(2);
    // Removing index 2 leaves no device set, so the count drops back to 0.
    EXPECT_EQ(platform::joystickCount(), 0);
    EXPECT_FALSE(platform::readJoystick(2, state));
    scripted.setJoystick(0, set);
    EXPECT_EQ(platform::joystickCount(), 1);
  }
  // The scope restored "no source".
  EXPECT_EQ(platform::joystickSource(), nullptr);
  EXPECT_FALSE(platform::readJoystick(0, state));
}

}  // namespace
