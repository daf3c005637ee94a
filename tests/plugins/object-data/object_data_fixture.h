// Object data channels made by the staged plug-in on the staged engine's test group.
#pragma once

#include "hux_dx8_object_data_channel.h"
#include "support/staged_engine.h"

class ObjectDataTest : public StagedEngineTest {
 public:
  static constexpr int width = 96;
  static constexpr int height = 64;

 protected:
  ObjectDataTest() : StagedEngineTest(width, height) {}

  // A new channel made by the staged plug-in, owned by the group.
  Hux_DX8_ObjectDataChannel& MakeObject() {
    auto* object = Make<Hux_DX8_ObjectDataChannel>(objectDataGuid);
    EXPECT_NE(object, nullptr);
    return *object;
  }
};
