// A staged engine with scripted keyboard, mouse and joysticks, and user input channels on it.
#pragma once

#include "hux_dx8_user_input.h"
#include "hux_input_device.h"
#include "scripted_input.h"
#include "support/staged_engine.h"

class UserInputTest : public StagedEngineTest {
 protected:
  void SetUp() override {
    StagedEngineTest::SetUp();
    input = dynamic_cast<Hux_InputDevice*>(engine->GetUniqueChannel(inputDeviceGuid, nullptr));
    ASSERT_NE(input, nullptr);
  }

  Hux_DX8_UserInput* MakeInput(int type, int value) {
    auto* channel = Make<Hux_DX8_UserInput>(userInputGuid);
    EXPECT_NE(channel, nullptr);
    if (channel != nullptr) {
      channel->SetInfoType(type);
      channel->SetInfoValue(value);
    }
    return channel;
  }

  // The channel's value in a new frame.
  float Read(Hux_DX8_UserInput* channel) {
    NextFrame();
    return channel->GetFloat();
  }

  Hux_InputDevice* input = nullptr;
  ScriptedInput scripted{control};
};
