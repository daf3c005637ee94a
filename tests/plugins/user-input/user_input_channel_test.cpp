// The user input channel's rules around its readings: the no-update rule and its modes, the
// focus rule, the camera-relative deltas, no input device, its type and its saved record.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graph/channel_dependency.h"
#include "user_input_fixture.h"

namespace {

TEST_F(UserInputTest, NoUpdateRuleByModeAndSwitch) {
  struct Case {
    int mode;
    bool noUpdate;          // without SetSwitchEditRunMode
    bool switchedNoUpdate;  // after it
  };
  // Modes 3 and -1 behave like inputModeRun. The switch turns Run into no-update and NoUpdate into
  // updating, and leaves AlwaysUpdate updating.
  const Case cases[] = {{inputModeRun, false, true},
                        {inputModeNoUpdate, true, false},
                        {inputModeAlwaysUpdate, false, false},
                        {3, false, true},
                        {-1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    input->SetInputMode(c.mode);
    Hux_DX8_UserInput* channel = MakeInput(userInputKeyboard, 0x1E);
    EXPECT_EQ(channel->GetIfNoUpdate(), c.noUpdate);
    channel->SetSwitchEditRunMode();
    EXPECT_EQ(channel->GetIfNoUpdate(), c.switchedNoUpdate);
    // A second switch must leave the flag as the first one set it. It does not toggle.
    channel->SetSwitchEditRunMode();  // never switches back
    EXPECT_EQ(channel->GetIfNoUpdate(), c.switchedNoUpdate);
  }
}

TEST_F(UserInputTest, WithoutUpdatesEveryReadingGivesItsNoUpdateResult) {
  // Two keys are held and button 0 is pressed at (10, 10). After a frame, CallChannel refreshes
  // the input, and the mouse then moves to (20, 30) with a wheel step of 120.
  scripted.KeyDown(0x1E);
  scripted.KeyDown(0x1D);
  scripted.MoveMouse(10, 10);
  scripted.Button(0, true);
  NextFrame();
  input->CallChannel();
  scripted.MoveMouse(20, 30);
  scripted.Wheel(120);
  platform::JoystickState stick;
  stick.axes[0] = 32767;
  stick.hats[0] = platform::hatRight;
  stick.buttons[0] = true;
  scripted.joysticks.setJoystick(0, stick);
  struct Case {
    int type;
    int value;
    float noUpdate;  // the reading while updates are off
    float live;      // the reading while updates apply
  };
  // Without updates, yes/no readings give the false value −1, while measured ones (movement,
  // wheel, axis, hat) give 0. With updates, mouse value 2 gives dx = 20 − 10 = 10, value 3 gives
  // dy = 30 − 10 = 20, and a full axis of 32767 gives 1.
  const Case cases[] = {{userInputKeyboard, 0x1E, -1.0f, 7.0f}, {userInputAnyKey, 0, -1.0f, 7.0f},
                        {userInputModifier, 1, -1.0f, 7.0f},    {userInputMouse, 0, -1.0f, 7.0f},
                        {userInputMouse, 2, 0.0f, 10.0f},       {userInputMouse, 3, 0.0f, 20.0f},
                        {userInputMouse, 6, 0.0f, 120.0f},      {userInputMouse, 4, -1.0f, 7.0f},
                        {userInputJoystick0, 0, 0.0f, 1.0f},    {userInputJoystick0, 3, -1.0f, 7.0f},
                        {userInputJoystick0, 26, 0.0f, D3DX_PI / 2}};
  struct Setting {
    int mode;
    bool switched;
    bool live;
  };
  // The switch is applied before the mode is set, so the reading depends on both: NoUpdate with
  // the switch updates, while Run with it, and the unknown mode 5 with it, does not.
  const Setting settings[] = {{inputModeRun, false, true},       {inputModeNoUpdate, false, false},
                              {inputModeNoUpdate, true, true},    {inputModeRun, true, false},
                              {inputModeAlwaysUpdate, true, true}, {5, true, false}};
  NextFrame();
  for (const Case& c : cases) {
    for (const Setting& setting : settings) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value << " mode "
                                      << setting.mode << " switched " << setting.switched);
      // A new channel computes in this frame, which keeps the movements of the refresh.
      Hux_DX8_UserInput* channel = MakeInput(c.type, c.value);
      channel->SetTrueValue(7.0f);
      channel->SetFalseValue(-1.0f);
      if (setting.switched) channel->SetSwitchEditRunMode();
      input->SetInputMode(setting.mode);
      EXPECT_NEAR(channel->GetFloat(), setting.live ? c.live : c.noUpdate, 1e-5f);
      // The same gate covers GetIfCASPressed: it reports true just when the readings are live,
      // with 0x1D held.
      EXPECT_EQ(channel->GetIfCASPressed(), setting.live);
    }
  }
}

TEST_F(UserInputTest, ANoUpdateReadingLeavesTheClickEdgeAlone) {
  scripted.Button(0, true);
  Hux_DX8_UserInput* channel = MakeInput(userInputMouse, 4);
  input->SetInputMode(inputModeNoUpdate);
  // While updates are off, the click reading stays 0 and does not consume the press.
  EXPECT_EQ(Read(channel), 0.0f);
  EXPECT_EQ(Read(channel), 0.0f);
  input->SetInputMode(inputModeRun);
  // Once updates resume, the press is reported once; the next read gives 0, the edge being spent.
  EXPECT_EQ(Read(channel), 1.0f);  // still armed
  EXPECT_EQ(Read(channel), 0.0f);
}

TEST_F(UserInputTest, WithoutAlwaysCaptureOnlyTheFocusedWindowReads) {
  Hux_DX8_UserInput* capturing = MakeInput(userInputKeyboard, 0x1E);
  Hux_DX8_UserInput* focused = MakeInput(userInputKeyboard, 0x1E);
  // A channel made through MakeInput captures even when unfocused. Only `focused` is limited to
  // the focused window, while `capturing` is kept as the comparison.
  focused->SetAlwaysCapture(false);
  scripted.KeyDown(0x1E);
  EXPECT_EQ(Read(focused), 1.0f);
  EXPECT_EQ(capturing->GetFloat(), 1.0f);
  window.setFocused(false);
  scripted.KeyUp(0x1E);
  // While the window is unfocused, the limited channel keeps reading the last value it saw, even
  // though the key is now up.
  EXPECT_EQ(Read(focused), 1.0f);  // keeps its last reading
  EXPECT_EQ(capturing->GetFloat(), 0.0f);
  EXPECT_EQ(Read(focused), 1.0f);
  window.setFocused(true);
  EXPECT_EQ(Read(focused), 0.0f);
}

// The deltas of mouse movement (dx, dy) = (10, 20) under a camera turned about the vertical
// axis: the movement (0.5, 0, -1) in view space, turned back into the world, translation
// ignored. Turning by a about y maps (x, 0, z) to (x cos a + z sin a, 0, z cos a - x sin a).
TEST_F(UserInputTest, CameraRelativeDeltasFollowTheCameraRotation) {
  Hux_DX8_UserInput* channel = MakeInput(userInputMouse, 2);
  // Before any movement has been published, the delta is 0.
  EXPECT_EQ(channel->GetCameraRelativeDeltaX(), 0.0f);  // no movement yet
  scripted.MoveMouse(0, 0);
  NextFrame();
  channel->GetDirectInputInfo();
  scripted.MoveMouse(10, 20);
  NextFrame();
  channel->GetDirectInputInfo();  // publishes the movement; the deltas themselves never refresh
  // The later move to (50, 50) is never published, so every angle below still sees the (10, 20)
  // movement.
  scripted.MoveMouse(50, 50);
  for (float degrees : {0.0f, 90.0f, 30.0f, -135.0f}) {
    SCOPED_TRACE(degrees);
    const float a = D3DXToRadian(degrees);
    // The view a camera at (3, 4, 5) turned by a about y sets: the inverse of its world matrix.
    D3DXMATRIX world, turn, place, view;
    D3DXMatrixRotationY(&turn, a);
    D3DXMatrixTranslation(&place, 3.0f, 4.0f, 5.0f);
    // With D3DX's row vectors, the rotation is applied before the translation, giving a camera
    // turned in place and then moved to (3, 4, 5).
    D3DXMatrixMultiply(&world, &turn, &place);
    D3DXMatrixInverse(&view, nullptr, &world);
    device->GetDirect3dDevice()->SetTransform(D3DTS_VIEW, &view);
    // For example, at 90° the deltas are (0.5 × 0 − 1, −0.5 × 1 − 0) = (−1, −0.5); at 0° they are
    // (0.5, −1).
    EXPECT_NEAR(channel->GetCameraRelativeDeltaX(), 0.5f * std::cos(a) - std::sin(a), 1e-5f);
    EXPECT_NEAR(channel->GetCameraRelativeDeltaY(), -0.5f * std::sin(a) - std::cos(a), 1e-5f);
  }
}

TEST_F(UserInputTest, ASingularCameraGivesNoDelta) {
  Hux_DX8_UserInput* channel = MakeInput(userInputMouse, 2);
  scripted.MoveMouse(0, 0);
  NextFrame();
  channel->GetDirectInputInfo();
  scripted.MoveMouse(10, 20);
  NextFrame();
  channel->GetDirectInputInfo();
  D3DXMATRIX flat;
  // Scaling y by 0 gives a view with no inverse, and both deltas must then be 0.
  D3DXMatrixScaling(&flat, 1.0f, 0.0f, 1.0f);
  device->GetDirect3dDevice()->SetTransform(D3DTS_VIEW, &flat);
  EXPECT_EQ(channel->GetCameraRelativeDeltaX(), 0.0f);
  EXPECT_EQ(channel->GetCameraRelativeDeltaY(), 0.0f);
}

TEST_F(UserInputTest, WithoutAnInputDeviceEveryReadingIsFalseOrZero) {
  // Made outside any engine: no unique channels exist for it.
  EngineInterface* previous = globalEngine;
  // With globalEngine cleared during construction, the channel finds no input device. It is
  // restored at once so the fixture's engine is unaffected.
  globalEngine = nullptr;
  auto channel = std::make_unique<Hux_DX8_UserInput>();
  globalEngine = previous;
  channel->SetTrueValue(7.0f);
  channel->SetFalseValue(-1.0f);
  scripted.KeyDown(0x1E);
  scripted.Button(0, true);
  EXPECT_EQ(channel->GetDirectInputInfo(), nullptr);
  EXPECT_FALSE(channel->GetIfCASPressed());
  EXPECT_FALSE(channel->GetIfNoUpdate());
  EXPECT_EQ(channel->GetCameraRelativeDeltaX(), 0.0f);
  EXPECT_EQ(channel->GetCameraRelativeDeltaY(), 0.0f);
  for (int value : {0, 2, 4, 9, 26}) {
    SCOPED_TRACE(value);
    channel->SetInfoValue(value);
    // With no device, keyboard, any-key and modifier readings fall back to the false value −1.
    // Mouse value 2 gives 0 and the other mouse values −1, and joystick readings give 0 whatever
    // the value.
    EXPECT_EQ(channel->GetUserKeyBoardInputInformation(), -1.0f);
    EXPECT_EQ(channel->GetAnyKeyInformation(), -1.0f);
    EXPECT_EQ(channel->GetExtraKeyInformation(), -1.0f);
    EXPECT_EQ(channel->GetMouseInformation(), value == 2 ? 0.0f : -1.0f);
    EXPECT_EQ(channel->GetJoystickInformation(0), 0.0f);
  }
  channel->SetInfoType(userInputMouse);
  channel->SetInfoValue(0);
  EXPECT_EQ(channel->GetFloat(), -1.0f);
}

TEST_F(UserInputTest, TypeRecordAndDependencies) {
  Hux_DX8_UserInput* channel = MakeInput(userInputMouse, 0);
  const ChannelType type = channel->GetChannelType();
  EXPECT_STREQ(type.name, "DX8 UserInput");
  EXPECT_TRUE(IsEqualGuid(type.guid, userInputGuid));
  EXPECT_TRUE(IsEqualGuid(type.baseGuid, floatValueGuid));
  EXPECT_EQ(channel->GetChildCount(), 0);
  Zyl_List dependencies;
  // DoDependencyInit fills a caller-owned list: the input device must come first, and a float
  // value dependency must appear somewhere in it.
  channel->DoDependencyInit(&dependencies);
  ASSERT_GE(dependencies.GetItemCount(), 2);
  EXPECT_TRUE(IsEqualGuid(static_cast<ChannelDependency*>(dependencies.GetItem(0))->typeGuid,
                          inputDeviceGuid));
  EXPECT_NE(FindChannelDependency(&dependencies, floatValueGuid), nullptr);
  // The list's items are heap objects the caller must delete.
  for (int i = 0; i < dependencies.GetItemCount(); ++i) {
    delete static_cast<ChannelDependency*>(dependencies.GetItem(i));
  }
}

// The record after the plain channel record: DIIT, DIIV, DITV, DIFV (4 bytes each), DIAC (1).
TEST_F(UserInputTest, SavedRecordLayoutAndRoundTrip) {
  Hux_DX8_UserInput* saved = MakeInput(userInputJoystick1, 27);
  saved->SetTrueValue(2.5f);
  saved->SetFalseValue(-0.75f);
  saved->SetAlwaysCapture(false);
  const std::vector<char> bytes = SaveRecord(*saved);
  // The plain record is rebuilt by calling the base Zyl_Channel::SaveChannel into a memory saver.
  // The five blocks appended to it must match the full save byte for byte.
  const std::vector<char> plain = RecordBuilder(
      [&] {
        ZylFileSaver saver(engine);
        saver.OpenMemory();
        saved->Zyl_Channel::SaveChannel(saver);
        std::vector<char> b(saver.GetBuffer(), saver.GetBuffer() + saver.GetBufferSize());
        saver.CloseMemory();
        return b;
      }())
      .bytes;
  const int32_t type = userInputJoystick1, value = 27;
  const float trueValue = 2.5f, falseValue = -0.75f;
  const char capture = 0;
  const std::vector<char> expected = RecordBuilder(plain)
                                         .Value("DIIT", type)
                                         .Value("DIIV", value)
                                         .Value("DITV", trueValue)
                                         .Value("DIFV", falseValue)
                                         .Value("DIAC", capture)
                                         .bytes;
  EXPECT_EQ(bytes, expected);

  // The loaded channel starts with a different type and value, and true, false and capture as
  // defaults, so each check proves that the load overwrote it.
  Hux_DX8_UserInput* loaded = MakeInput(userInputMouse, 0);
  ASSERT_TRUE(LoadRecord(*loaded, bytes));
  EXPECT_EQ(loaded->GetInfoType(), userInputJoystick1);
  EXPECT_EQ(loaded->GetInfoValue(), 27);
  EXPECT_EQ(loaded->GetTrueValue(), 2.5f);
  EXPECT_EQ(loaded->GetFalseValue(), -0.75f);
  EXPECT_FALSE(loaded->GetAlwaysCapture());
}

TEST_F(UserInputTest, MissingBlocksKeepTheirMembers) {
  Hux_DX8_UserInput* channel = MakeInput(userInputKeyboard, 0x39);
  channel->SetTrueValue(4.0f);
  const char capture = 2;  // any non-zero byte reads as set
  // Capture is cleared before the load, so only the DIAC byte of 2 can set it again.
  channel->SetAlwaysCapture(false);
  const float falseValue = -3.0f;
  RecordBuilder record(RecordWithBlock(*channel, "DIFV", 0));
  // The empty DIFV block takes the last 8 bytes; cutting them leaves the record without any of
  // this channel's blocks.
  record.bytes.resize(record.bytes.size() - 8);  // only the plain record
  record.Value("DIFV", falseValue).Value("DIAC", capture);
  ASSERT_TRUE(LoadRecord(*channel, record.bytes));
  EXPECT_EQ(channel->GetInfoType(), userInputKeyboard);
  EXPECT_EQ(channel->GetInfoValue(), 0x39);
  EXPECT_EQ(channel->GetTrueValue(), 4.0f);
  EXPECT_EQ(channel->GetFalseValue(), -3.0f);
  EXPECT_TRUE(channel->GetAlwaysCapture());
}

TEST_F(UserInputTest, ABlockOfTheWrongSizeFailsTheLoad) {
  struct Case {
    const char* tag;
    unsigned long size;
  };
  // DIIT, DIIV, DITV and DIFV must be exactly 4 bytes and DIAC exactly 1. Every case here differs,
  // either shorter or longer, and must fail the load and report the tag.
  const Case cases[] = {{"DIIT", 3}, {"DIIT", 8}, {"DIIV", 0}, {"DITV", 5}, {"DIFV", 2},
                        {"DIAC", 0}, {"DIAC", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " " << c.size);
    Hux_DX8_UserInput* channel = MakeInput(userInputKeyboard, 0x39);
    EXPECT_FALSE(LoadRecord(*channel, RecordWithBlock(*channel, c.tag, c.size)));
    EXPECT_TRUE(Reported(std::string("Block of the wrong size: ") + c.tag));
  }
}

}  // namespace
