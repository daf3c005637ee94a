// The user input channel's readings through scripted input: keys, any key, modifiers, mouse
// items with the click edges, joystick items.
#include <gtest/gtest.h>

#include "user_input_fixture.h"

namespace {

TEST_F(UserInputTest, DefaultsReadMouseButtonZero) {
  auto* channel = Make<Hux_DX8_UserInput>(userInputGuid);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->GetInfoType(), userInputMouse);
  EXPECT_EQ(channel->GetInfoValue(), 0);
  EXPECT_EQ(channel->GetTrueValue(), 1.0f);
  EXPECT_EQ(channel->GetFalseValue(), 0.0f);
  EXPECT_TRUE(channel->GetAlwaysCapture());
  EXPECT_STREQ(channel->GetChannelName(), "DX8 UserInput");
  EXPECT_EQ(Read(channel), 0.0f);
  scripted.Button(0, true);
  EXPECT_EQ(Read(channel), 1.0f);
  EXPECT_EQ(Read(channel), 1.0f);
  scripted.Button(0, false);
  EXPECT_EQ(Read(channel), 0.0f);
}

// Both scripted keys stay down for every case. Each case builds a fresh channel with true value 5
// and false value -2, so only a pressed key code inside 0 to 255 reads 5. For example, 0x1E + 256
// reads -2 even though 0x1E is held, so an out-of-range value is not folded back onto a key.
TEST_F(UserInputTest, KeysReadByKeyCodeOnlyWithinTheKeyboard) {
  scripted.KeyDown(0x1E);
  scripted.KeyDown(0xC8);
  struct Case {
    int infoValue;
    float expected;
  };
  // 0x1F and 0x48 are in range but were never pressed. 256, -1, 0x1E + 256 and INT32_MIN lie
  // outside the key range, so each falls to the false value.
  const Case cases[] = {{0x1E, 5.0f}, {0xC8, 5.0f}, {0x1F, -2.0f}, {0x48, -2.0f},
                        {256, -2.0f}, {-1, -2.0f},  {0x1E + 256, -2.0f}, {INT32_MIN, -2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.infoValue);
    Hux_DX8_UserInput* channel = MakeInput(userInputKeyboard, c.infoValue);
    channel->SetTrueValue(5.0f);
    channel->SetFalseValue(-2.0f);
    EXPECT_EQ(Read(channel), c.expected);
  }
  // After the release, a channel with the default true and false values reads 0 for the same key,
  // so the loop's channels left no key state behind.
  Hux_DX8_UserInput* a = MakeInput(userInputKeyboard, 0x1E);
  scripted.KeyUp(0x1E);
  EXPECT_EQ(Read(a), 0.0f);
}

// The any-key item ignores the info value; 12345 is no key code. The last step shows that a held
// mouse button alone leaves the item at 0.
TEST_F(UserInputTest, AnyKey) {
  Hux_DX8_UserInput* channel = MakeInput(userInputAnyKey, 12345);
  EXPECT_EQ(Read(channel), 0.0f);
  scripted.KeyDown(0xFF);
  EXPECT_EQ(Read(channel), 1.0f);
  scripted.KeyUp(0xFF);
  scripted.Button(0, true);  // a mouse button is no key
  EXPECT_EQ(Read(channel), 0.0f);
}

TEST_F(UserInputTest, ModifierKeysByInfoValue) {
  struct Case {
    int key;
    int infoValue;  // the one info value that reads this key
  };
  // Info value 0 reads the state byte at 33, 1 the byte at 32, 2 the byte at 34.
  const Case cases[] = {{0x2A, 0}, {0x36, 0}, {0x1D, 1}, {0x9D, 1}, {0x38, 2}, {0xB8, 2}};
  // Four channels cover info values 0 to 3. No case maps to value 3, so that channel must read 0
  // for every modifier key.
  Hux_DX8_UserInput* channels[4];
  for (int v = 0; v < 4; ++v) channels[v] = MakeInput(userInputModifier, v);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    scripted.KeyDown(c.key);
    NextFrame();
    for (int v = 0; v < 4; ++v) EXPECT_EQ(channels[v]->GetFloat(), v == c.infoValue ? 1.0f : 0.0f) << v;
    // Channel 0 is asked about every modifier, including those its own item does not read, so
    // GetIfCASPressed does not depend on the info value.
    EXPECT_TRUE(channels[0]->GetIfCASPressed());
    // The state block is read as raw bytes, and the index mirrors the mapping above: key 0x1D has
    // info value 1 and so checks byte 32.
    const auto* bytes = reinterpret_cast<const uint8_t*>(channels[0]->GetDirectInputInfo());
    EXPECT_NE(bytes[c.infoValue == 0 ? 33 : c.infoValue == 1 ? 32 : 34], 0);
    // The key is released and a frame passes before the next case, so each case starts with no
    // modifier held.
    scripted.KeyUp(c.key);
    NextFrame();
    EXPECT_FALSE(channels[0]->GetIfCASPressed());
  }
}

// The first move, frame and direct device call happen before the scripted changes. The second
// frame then reports deltas from 100,100: item 2 reads 97 - 100 = -3 and item 3 reads 110 - 100 =
// 10.
TEST_F(UserInputTest, MouseItems) {
  scripted.MoveMouse(100, 100);
  NextFrame();
  input->CallChannel();
  scripted.MoveMouse(97, 110);
  scripted.Wheel(-240);
  scripted.Button(1, true);
  scripted.Button(2, true);
  scripted.Button(3, true);
  struct Case {
    int infoValue;
    float expected;
  };
  // Items 2, 3 and 6 return raw amounts (x delta, y delta, wheel -240) rather than the true or
  // false value. Item 1 reads held button 1 and items 7 and 8 read buttons 2 and 3, each giving 7.
  // Item 0 (button 0, up), item 11 and item -1 give the false value -1.
  const Case cases[] = {{0, -1.0f}, {1, 7.0f}, {2, -3.0f}, {3, 10.0f},  {6, -240.0f},
                        {7, 7.0f},  {8, 7.0f}, {11, -1.0f}, {-1, -1.0f}};
  // A single frame serves every case; each new channel is read with GetFloat inside that frame.
  NextFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.infoValue);
    Hux_DX8_UserInput* channel = MakeInput(userInputMouse, c.infoValue);
    channel->SetTrueValue(7.0f);
    channel->SetFalseValue(-1.0f);
    EXPECT_EQ(channel->GetFloat(), c.expected);
  }
}

// Items 4 and 5 are the pressed edges of buttons 0 and 1. They read 1 only on the first frame
// after a press, 0 while the button stays down and after release, and 1 again on the next press.
TEST_F(UserInputTest, PressedEdgeFiresOncePerPress) {
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    Hux_DX8_UserInput* channel = MakeInput(userInputMouse, 4 + button);
    EXPECT_EQ(Read(channel), 0.0f);
    scripted.Button(button, true);
    EXPECT_EQ(Read(channel), 1.0f);
    EXPECT_EQ(channel->GetFloat(), 1.0f);  // asked again in the same frame: the stored value
    EXPECT_EQ(Read(channel), 0.0f);        // still held
    EXPECT_EQ(Read(channel), 0.0f);
    scripted.Button(button, false);
    EXPECT_EQ(Read(channel), 0.0f);
    scripted.Button(button, true);
    EXPECT_EQ(Read(channel), 1.0f);
    scripted.Button(button, false);
    EXPECT_EQ(Read(channel), 0.0f);
  }
}

// Items 9 and 10 are the released edges of buttons 0 and 1. They fire once when the button goes up
// and stay 0 while it is held.
TEST_F(UserInputTest, ReleasedEdgeFiresOncePerRelease) {
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    Hux_DX8_UserInput* channel = MakeInput(userInputMouse, 9 + button);
    // The flag starts armed: the first reading with the button up fires.
    EXPECT_EQ(Read(channel), 1.0f);
    EXPECT_EQ(Read(channel), 0.0f);
    scripted.Button(button, true);
    EXPECT_EQ(Read(channel), 0.0f);
    EXPECT_EQ(Read(channel), 0.0f);
    scripted.Button(button, false);
    EXPECT_EQ(Read(channel), 1.0f);
    EXPECT_EQ(Read(channel), 0.0f);
  }
}

// Switching one channel between edge items keeps a single flag. A press seen through one button's
// item disarms it for the other button's item, and a held button re-arms it for a later
// released-edge reading.
TEST_F(UserInputTest, EdgeItemsOfOneChannelShareTheirFlag) {
  Hux_DX8_UserInput* first = MakeInput(userInputMouse, 4);
  Hux_DX8_UserInput* second = MakeInput(userInputMouse, 4);
  scripted.Button(0, true);
  scripted.Button(1, true);
  EXPECT_EQ(Read(first), 1.0f);  // disarms the first channel's flag
  first->SetInfoValue(5);
  EXPECT_EQ(Read(first), 0.0f);  // button 1's press finds the shared flag disarmed
  EXPECT_EQ(second->GetFloat(), 1.0f);  // a channel of its own has its own flag
  first->SetInfoValue(9);
  EXPECT_EQ(Read(first), 0.0f);  // button 0 down re-arms the flag
  scripted.Button(0, false);
  first->SetInfoValue(10);
  EXPECT_EQ(Read(first), 0.0f);  // button 1 still down: re-armed, false
  first->SetInfoValue(9);
  EXPECT_EQ(Read(first), 1.0f);  // button 0 up with the flag armed
}

// Axis a holds axisBase * (a + 1), computed in int and narrowed. With 3277 the six axes run 3277
// to 19662, which fits in int16_t, and -3277 mirrors that. Sliders, hats and buttons do not depend
// on the base, and hat 0 and hat 3 stay centred.
platform::JoystickState Stick(int16_t axisBase) {
  platform::JoystickState state;
  for (int a = 0; a < 6; ++a) state.axes[a] = static_cast<int16_t>(axisBase * (a + 1));
  state.sliders[0] = 32767;
  state.sliders[1] = -16384;
  state.hats[1] = platform::hatRight;
  state.hats[2] = platform::hatDown | platform::hatLeft;
  state.buttons[0] = true;
  state.buttons[17] = true;
  state.buttons[18] = true;  // beyond the buttons a channel can read
  return state;
}

TEST_F(UserInputTest, JoystickAxesSlidersButtonsAndHats) {
  scripted.joysticks.setJoystick(0, Stick(3277));   // 100, 200 ... 600 in the readers' range
  scripted.joysticks.setJoystick(1, Stick(-3277));
  constexpr float pi = D3DX_PI;
  struct Case {
    int infoValue;
    float first;   // joystick 0
    float second;  // joystick 1
  };
  // Items 0, 1, 2, 21, 22 and 23 read axes 1 to 6 as fractions that follow the base's sign. Items
  // 24 and 25 read the sliders. Item 3 + n reads button n up to button 17 (item 20), so item 4
  // (button 1) and item 19 (button 16) give the false value. Items 26 to 29 read hats 0 to 3 as
  // angles in radians: right is pi/2, down-left is 1.25 pi, and a centred hat is -1. Items 30 and
  // -1 give the false value.
  const Case cases[] = {
      {0, 0.1f, -0.1f},   {1, 0.2f, -0.2f},   {2, 0.3f, -0.3f},   {21, 0.4f, -0.4f},
      {22, 0.5f, -0.5f},  {23, 0.6f, -0.6f},  {24, 1.0f, 1.0f},   {25, -0.5f, -0.5f},
      {3, 9.0f, 9.0f},    {4, -9.0f, -9.0f},  {20, 9.0f, 9.0f},   {19, -9.0f, -9.0f},
      {26, -1.0f, -1.0f}, {27, pi / 2, pi / 2}, {28, 1.25f * pi, 1.25f * pi}, {29, -1.0f, -1.0f},
      {30, -9.0f, -9.0f}, {-1, -9.0f, -9.0f}};
  NextFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.infoValue);
    Hux_DX8_UserInput* first = MakeInput(userInputJoystick0, c.infoValue);
    Hux_DX8_UserInput* second = MakeInput(userInputJoystick1, c.infoValue);
    for (Hux_DX8_UserInput* channel : {first, second}) {
      channel->SetTrueValue(9.0f);
      channel->SetFalseValue(-9.0f);
    }
    // Only the axes differ between the two joysticks, so every non-axis case expects the same
    // value for both.
    EXPECT_NEAR(first->GetFloat(), c.first, 1e-5f);
    EXPECT_NEAR(second->GetFloat(), c.second, 1e-5f);
  }
}

// Joystick 1 is never given a state. The button item 3, the hat item 26, the out-of-range item 30
// and index -1 all read 0 rather than the false value -9.
TEST_F(UserInputTest, AMissingJoystickReadsZero) {
  scripted.joysticks.setJoystick(0, Stick(3277));
  for (int value : {0, 3, 26, 30}) {
    SCOPED_TRACE(value);
    Hux_DX8_UserInput* channel = MakeInput(userInputJoystick1, value);
    channel->SetFalseValue(-9.0f);
    EXPECT_EQ(Read(channel), 0.0f);
    EXPECT_EQ(channel->GetJoystickInformation(5), 0.0f);
    EXPECT_EQ(channel->GetJoystickInformation(-1), 0.0f);
  }
}

}  // namespace
