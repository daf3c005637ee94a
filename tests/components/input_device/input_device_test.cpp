// The input device: window messages into the published state, once per frame; joysticks
// through the platform; the mode; its event registration.
#include <gtest/gtest.h>

#include <cstring>

#include "hux_input_device.h"
#include "scripted_input.h"
#include "support/staged_engine.h"

namespace {

// The fixture takes the engine's unique input device rather than making one. Window messages
// scripted through the engine control therefore reach the same device that readers see.
class InputDeviceTest : public StagedEngineTest {
 protected:
  void SetUp() override {
    StagedEngineTest::SetUp();
    // The dynamic_cast gives null if the channel under this GUID is of another class, and the
    // assertion stops the test then.
    input = dynamic_cast<Hux_InputDevice*>(engine->GetUniqueChannel(inputDeviceGuid, nullptr));
    ASSERT_NE(input, nullptr);
  }

  // The next frame's state, as a reader sees it after its refresh.
  const DirectInput& Frame() {
    // The frame is advanced first because a second CallChannel within the same frame publishes
    // nothing new.
    NextFrame();
    input->CallChannel();
    return *input->GetDirectInput();
  }

  Hux_InputDevice* input = nullptr;
  // The scripted input is built on the fixture's engine control. It keeps its scripted joysticks
  // installed as the platform's source for as long as the fixture lives.
  ScriptedInput scripted{control};
};

// Each key is pressed alone, so only its slot reads 0x80 and the other 255 read 0. A code at or
// above 0x80 is sent as its low 7 bits plus the extended flag and comes back at the full code; for
// example, 0x9C goes out as scan 0x1C, extended.
TEST_F(InputDeviceTest, KeysAreIndexedByScanCodeWithExtendedKeysAbove0x80) {
  struct Case {
    int code;
    uint32_t down;
    uint32_t up;
  };
  const Case cases[] = {
      {0x01, platform::WM_KEYDOWN, platform::WM_KEYUP},        // escape
      {0x1E, platform::WM_KEYDOWN, platform::WM_KEYUP},        // A
      {0x1C, platform::WM_KEYDOWN, platform::WM_KEYUP},        // return
      {0x9C, platform::WM_KEYDOWN, platform::WM_KEYUP},        // keypad enter
      {0xC8, platform::WM_KEYDOWN, platform::WM_KEYUP},        // up arrow
      {0x38, platform::WM_SYSKEYDOWN, platform::WM_SYSKEYUP},  // left alt
      {0x3E, platform::WM_SYSKEYDOWN, platform::WM_SYSKEYUP},  // F4 with alt
      {0xFF, platform::WM_KEYDOWN, platform::WM_KEYUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    scripted.KeyDown(c.code, c.down);
    const DirectInput& held = Frame();
    for (int k = 0; k < 256; ++k) EXPECT_EQ(held.keys[k], k == c.code ? 0x80 : 0) << k;
    scripted.KeyUp(c.code, c.up);
    EXPECT_EQ(Frame().keys[c.code], 0);
  }
}

// A press stays unseen until the next frame's refresh. Later CallChannel calls in the same frame
// neither publish nor use up queued messages, so everything shows at the next frame.
TEST_F(InputDeviceTest, StateChangesOnlyAtARefreshAndOncePerFrame) {
  Frame();
  scripted.KeyDown(0x1E);
  EXPECT_EQ(input->GetDirectInput()->keys[0x1E], 0);  // not yet refreshed
  NextFrame();
  input->CallChannel();
  scripted.MoveMouse(10, 10);
  scripted.MoveMouse(13, 14);
  scripted.KeyUp(0x1E);
  input->CallChannel();  // same frame: nothing republished, nothing consumed
  EXPECT_EQ(input->GetDirectInput()->keys[0x1E], 0x80);
  EXPECT_EQ(input->GetDirectInput()->mouseX, 0);
  const DirectInput& next = Frame();
  EXPECT_EQ(next.keys[0x1E], 0);
  // The first position in the frame is the origin, so 13 - 10 = 3 and 14 - 10 = 4.
  EXPECT_EQ(next.mouseX, 3);
  EXPECT_EQ(next.mouseY, 4);
}

// Presses are latched: a down and an up within one frame read as held for that frame and as
// released on the next, so a quick tap is not lost.
TEST_F(InputDeviceTest, APressReleasedWithinOneFrameIsSeenForThatFrame) {
  scripted.KeyDown(0x39);
  scripted.KeyUp(0x39);
  scripted.Button(0, true);
  scripted.Button(0, false);
  const DirectInput& tapped = Frame();
  EXPECT_EQ(tapped.keys[0x39], 0x80);
  EXPECT_EQ(tapped.mouseButtons[0], 0x80);
  const DirectInput& after = Frame();
  EXPECT_EQ(after.keys[0x39], 0);
  EXPECT_EQ(after.mouseButtons[0], 0);
}

// The left and right keys of control, shift and alt each set the same modifier slot. The raw
// checks read the modifier bytes from offset 32 and the key bytes from offset 35.
TEST_F(InputDeviceTest, ModifiersFollowEitherSideKey) {
  struct Case {
    int code;
    int modifier;
  };
  const Case cases[] = {{0x1D, modifierControl}, {0x9D, modifierControl}, {0x2A, modifierShift},
                        {0x36, modifierShift},   {0x38, modifierAlt},     {0xB8, modifierAlt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    scripted.KeyDown(c.code);
    const DirectInput& held = Frame();
    for (int m = 0; m < 3; ++m) EXPECT_EQ(held.modifiers[m], m == c.modifier ? 0x80 : 0);
    // The offsets the readers rely on.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&held)[32 + c.modifier], 0x80);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&held)[35 + c.code], 0x80);
    scripted.KeyUp(c.code);
    EXPECT_EQ(Frame().modifiers[c.modifier], 0);
  }
}

// The first position seen only sets the origin and reads as no movement. Later frames report the
// movement since the last position, while the cursor fields hold the absolute position.
TEST_F(InputDeviceTest, MouseMovementIsCountedFromTheFirstPosition) {
  scripted.MoveMouse(50, 40);  // only the origin
  const DirectInput& first = Frame();
  EXPECT_EQ(first.mouseX, 0);
  EXPECT_EQ(first.mouseY, 0);
  EXPECT_EQ(first.cursorX, 50);
  EXPECT_EQ(first.cursorY, 40);
  scripted.MoveMouse(45, 60);
  scripted.MoveMouse(-5, 70);  // left of the client area: coordinates are signed
  const DirectInput& moved = Frame();
  // The movement runs from 50,40 through 45,60 to -5,70: -5 - 50 = -55 and 70 - 40 = 30.
  EXPECT_EQ(moved.mouseX, -55);
  EXPECT_EQ(moved.mouseY, 30);
  EXPECT_EQ(moved.cursorX, -5);
  const DirectInput& still = Frame();
  // In a frame with no move, the deltas go back to 0 instead of repeating the last ones.
  EXPECT_EQ(still.mouseX, 0);
  EXPECT_EQ(still.mouseY, 0);
  // Offsets 8 and 12.
  scripted.MoveMouse(-4, 68);
  const DirectInput& again = Frame();
  int32_t offsetX = 0, offsetY = 0;
  // Moving from -5,70 to -4,68 gives 1 and -2 in these raw 32-bit fields.
  std::memcpy(&offsetX, reinterpret_cast<const char*>(&again) + 8, 4);
  std::memcpy(&offsetY, reinterpret_cast<const char*>(&again) + 12, 4);
  EXPECT_EQ(offsetX, 1);
  EXPECT_EQ(offsetY, -2);
}

// A held button stays at 0x80 across frames until its up message arrives. This differs from a
// press and release within one frame.
TEST_F(InputDeviceTest, ButtonsAndWheel) {
  for (int button = 0; button < 4; ++button) {
    SCOPED_TRACE(button);
    scripted.Button(button, true);
    const DirectInput& held = Frame();
    for (int b = 0; b < 4; ++b) EXPECT_EQ(held.mouseButtons[b], b == button ? 0x80 : 0);
    EXPECT_EQ(Frame().mouseButtons[button], 0x80);  // still held
    scripted.Button(button, false);
    EXPECT_EQ(Frame().mouseButtons[button], 0);
  }
  // Only the first extra button counts as button 3.
  control.ProcessWindowMessage(platform::WM_XBUTTONDOWN, 2u << 16, 0);
  EXPECT_EQ(Frame().mouseButtons[3], 0);

  scripted.Wheel(120);
  scripted.Wheel(240);
  scripted.Wheel(-120);
  // Wheel deltas within a frame add up: 120 + 240 - 120 = 240. The next frame has no wheel message
  // and reads 0.
  EXPECT_EQ(Frame().mouseWheel, 240);
  EXPECT_EQ(Frame().mouseWheel, 0);
}

// Losing the focus clears held keys and buttons and forgets the mouse origin. The first position
// afterwards therefore reads as no movement, not as a jump from 10,10 to 90,90.
TEST_F(InputDeviceTest, LosingTheFocusReleasesEverything) {
  scripted.KeyDown(0x11);
  scripted.Button(1, true);
  scripted.MoveMouse(10, 10);
  Frame();
  scripted.KillFocus();
  scripted.MoveMouse(90, 90);  // back in: a new origin, no jump
  const DirectInput& state = Frame();
  EXPECT_EQ(state.keys[0x11], 0);
  EXPECT_EQ(state.mouseButtons[1], 0);
  EXPECT_EQ(state.mouseX, 0);
}

TEST_F(InputDeviceTest, OtherMessagesAndEventsChangeNothing) {
  // None of these calls marks any key in the next frame.
  control.ProcessWindowMessage(0x0102, 'a', 0);  // a character message
  input->DoEvent(1, 0);                           // no message record
  input->DoEvent(0, 0);                           // the frame event
  const DirectInput& state = Frame();
  for (int k = 0; k < 256; ++k) EXPECT_EQ(state.keys[k], 0);
}

// The axes cover the ends, halves, zero and a small value of the signed 16-bit range. The sliders
// give a full and a small negative value, and buttons 0 and 31 are the first and last of 32.
platform::JoystickState StickState() {
  platform::JoystickState state;
  const int16_t axes[] = {32767, -32768, 16384, 0, -16384, 100};
  for (int a = 0; a < 6; ++a) state.axes[a] = axes[a];
  state.sliders[0] = 32767;
  state.sliders[1] = -3277;
  state.buttons[0] = true;
  state.buttons[31] = true;
  return state;
}

// Joystick slots exist only after a frame has refreshed them. Below the highest readable device,
// an unreadable device is present, centred and released; a higher index or a negative one gives
// null.
TEST_F(InputDeviceTest, JoysticksArePublishedInTheirReadersRanges) {
  EXPECT_EQ(input->GetJoystickState(0), nullptr);
  scripted.joysticks.setJoystick(1, StickState());
  Frame();
  // Device 0 was not readable: present, centred and released.
  ASSERT_NE(input->GetJoystickState(0), nullptr);
  EXPECT_EQ(input->GetJoystickState(0)->lX, 0);
  EXPECT_EQ(input->GetJoystickState(0)->rgdwPOV[0], hatCentred);
  EXPECT_EQ(input->GetJoystickState(2), nullptr);
  EXPECT_EQ(input->GetJoystickState(-1), nullptr);
  const DIJOYSTATE* stick = input->GetJoystickState(1);
  ASSERT_NE(stick, nullptr);
  // The axes are published in the reader's range: 32767 becomes 1000, -32768 becomes -1000, 16384
  // becomes 500, -16384 becomes -500 and 100 becomes 3. The sliders follow the same rule, so -3277
  // becomes -100.
  EXPECT_EQ(stick->lX, 1000);
  EXPECT_EQ(stick->lY, -1000);
  EXPECT_EQ(stick->lZ, 500);
  EXPECT_EQ(stick->lRx, 0);
  EXPECT_EQ(stick->lRy, -500);
  EXPECT_EQ(stick->lRz, 3);
  EXPECT_EQ(stick->rglSlider[0], 1000);
  EXPECT_EQ(stick->rglSlider[1], -100);
  for (int b = 0; b < 32; ++b) EXPECT_EQ(stick->rgbButtons[b], b == 0 || b == 31 ? 0x80 : 0);
  scripted.joysticks.removeJoystick(1);
  Frame();
  // Once device 1 is removed, its slot gives null after the next frame.
  EXPECT_EQ(input->GetJoystickState(1), nullptr);
}

// Hat bits become hundredths of a degree clockwise from up, in steps of 4500. No direction, or two
// opposite directions, reads as centred. Only hat 2 is set, so hat 0 stays centred.
TEST_F(InputDeviceTest, HatDirectionsBecomeAngles) {
  using namespace platform;
  struct Case {
    uint8_t directions;
    uint32_t angle;
  };
  const Case cases[] = {{0, hatCentred},
                        {hatUp, 0},
                        {hatUp | hatRight, 4500},
                        {hatRight, 9000},
                        {hatDown | hatRight, 13500},
                        {hatDown, 18000},
                        {hatDown | hatLeft, 22500},
                        {hatLeft, 27000},
                        {hatUp | hatLeft, 31500},
                        {hatUp | hatDown, hatCentred},
                        {hatLeft | hatRight, hatCentred}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.directions));
    JoystickState state;
    for (int h = 0; h < 4; ++h) state.hats[h] = h == 2 ? c.directions : 0;
    scripted.joysticks.setJoystick(0, state);
    Frame();
    const DIJOYSTATE* stick = input->GetJoystickState(0);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->rgdwPOV[2], c.angle);
    EXPECT_EQ(stick->rgdwPOV[0], hatCentred);
  }
}

// The mode starts as run and is stored exactly as given, with no range check, as the value 7
// shows.
TEST_F(InputDeviceTest, ModeIsKeptAsSet) {
  EXPECT_EQ(input->GetInputMode(), inputModeRun);
  input->SetInputMode(inputModeNoUpdate);
  EXPECT_EQ(input->GetInputMode(), inputModeNoUpdate);
  input->SetInputMode(7);
  EXPECT_EQ(input->GetInputMode(), 7);
}

// A device made from the type and then deleted no longer receives window messages. The unique
// device still gets the key.
TEST_F(InputDeviceTest, ADeletedDeviceHearsNoMoreMessages) {
  Zyl_Channel* own = engine->InitChannelFromType(inputDeviceGuid, nullptr, false);
  ASSERT_NE(dynamic_cast<Hux_InputDevice*>(own), nullptr);
  delete own;
  scripted.KeyDown(0x1E);  // would reach freed memory if it were still registered
  EXPECT_EQ(Frame().keys[0x1E], 0x80);
}

}  // namespace
