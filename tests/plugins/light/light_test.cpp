// The light: default links, values and vectors from children or own values, the light
// record by type, position tracking, switching reports and its saved record.
#include <gtest/gtest.h>

#include <cmath>

#include "hux_dx8_light_instance_channel.h"
#include "hux_dx8_light_manager.h"
#include "runtime/engine_interface_ext.h"
#include "support/scene_fixture.h"

namespace {

// Tests a single light instance channel in the fixture's group: its default child links, typed
// values read from children or set directly, how its D3DLIGHT8 record is derived, and how
// switching and saving behave. MakeLight builds the light with or without default children.
// NextFrame bumps the engine's tree count, which the light uses to decide when to recompute its
// record, so the tests call it between changing a value and reading GetLightInfo. DebugSlot reads
// the engine debug text slots in which switching twice is reported.
class LightTest : public SceneFixture {
 protected:
  // With false, the light is created without default children, so its values come only from what
  // the test sets.
  Hux_DX8_LightInstanceChannel* MakeLight(bool withChildren = true) {
    return dynamic_cast<Hux_DX8_LightInstanceChannel*>(
        engine->InitChannelFromType(lightGuid, group, withChildren));
  }
  void NextFrame() { engine->extension->IncreaseTreeCount(); }
  std::string DebugSlot(int slot) { return engine->extension->GetDebug(slot); }
};

TEST_F(LightTest, DefaultChildrenShareDiffuseWithSpecular) {
  Hux_DX8_LightInstanceChannel* light = MakeLight();
  ASSERT_NE(light, nullptr);
  EXPECT_STREQ(light->GetChannelName(), "DX8 Light");
  Zyl_Channel* diffuse = light->GetChildFromLinkPosition(lightLinkDiffuse, 0);
  ASSERT_NE(diffuse, nullptr);
  EXPECT_EQ(light->GetChildFromLinkPosition(lightLinkSpecular, 0), diffuse);
  // Ambient and state get no default child.
  EXPECT_EQ(light->GetChildFromLinkPosition(lightLinkAmbient, 0), nullptr);
  EXPECT_EQ(light->GetChildFromLinkPosition(lightLinkState, 0), nullptr);
  // Default diffuse reads 1,1,1 and default attenuation 1,0,0, component by component.
  const float expected[][3] = {{1, 1, 1}, {1, 0, 0}};
  const int links[] = {lightLinkDiffuse, lightLinkAttenuation};
  for (int i = 0; i < 2; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(light->GetVectorValue(links[i], c), expected[i][c]);
  }
  struct Value {
    int link;
    float value;
  };
  for (const Value& v : {Value{lightLinkRange, 10000.0f}, Value{lightLinkFalloff, 1.0f},
                         Value{lightLinkTheta, 1.0f}, Value{lightLinkPhi, 2.0f}, Value{lightLinkType, 0.0f}}) {
    ASSERT_NE(light->GetChildFromLinkPosition(v.link, 0), nullptr) << v.link;
    EXPECT_EQ(light->GetChannelValue(v.link), v.value) << v.link;
  }
  // A new diffuse colour reaches the specular too, through the shared child.
  light->SetLightColor(0x00FF8000);  // red 0, green 0x80, blue 0xFF
  // Green byte 0x80 = 128 times about 1/255 gives about 0.502; blue 255 gives about 1.0.
  EXPECT_FLOAT_EQ(light->GetVectorValue(lightLinkSpecular, 1), 128 * 0.003921569f);
  EXPECT_FLOAT_EQ(light->GetVectorValue(lightLinkSpecular, 2), 255 * 0.003921569f);
  // Index 3 is past x, y and z and reads 0.
  EXPECT_EQ(light->GetVectorValue(lightLinkSpecular, 3), 0.0f);
  // A float child read as a vector gives 0.
  EXPECT_EQ(light->GetVectorValue(lightLinkRange, 0), 0.0f);
}

TEST_F(LightTest, TypeValuesTruncateAndUnknownKeepsThePrevious) {
  Hux_DX8_LightInstanceChannel* light = MakeLight(false);
  ASSERT_NE(light, nullptr);
  struct Case {
    float value;
    D3DLIGHTTYPE type;
  };
  // Fractions truncate toward zero (2.7 gives point, 0.5 gives directional); 3.0, NaN, -3e9 and
  // -4.0 match no type and keep the previous one.
  const Case cases[] = {{1.0f, D3DLIGHT_SPOT},  {2.7f, D3DLIGHT_POINT}, {3.0f, D3DLIGHT_POINT},
                        {std::nanf(""), D3DLIGHT_POINT}, {-3e9f, D3DLIGHT_POINT},
                        {0.5f, D3DLIGHT_DIRECTIONAL}, {-4.0f, D3DLIGHT_DIRECTIONAL}};
  // Set directly and read back as 1; the loop then drives the type through the value at
  // lightLinkType instead.
  light->SetLightType(1);
  EXPECT_EQ(light->GetLightType(), 1);
  for (const Case& c : cases) {
    light->SetChannelValue(c.value, lightLinkType);
    NextFrame();
    // NextFrame runs before each read, so every new value is taken up.
    EXPECT_EQ(light->GetLightInfo().Type, c.type) << c.value;
  }
}

TEST_F(LightTest, PositionAndDirectionFromTheMatrixAndMovement) {
  Hux_DX8_LightInstanceChannel* light = MakeLight(false);
  ASSERT_NE(light, nullptr);
  NextFrame();
  D3DLIGHT8 info = light->GetLightInfo();
  // With no position child, the record sits at the origin pointing along +z.
  EXPECT_EQ(D3DXVECTOR3(info.Position), D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(D3DXVECTOR3(info.Direction), D3DXVECTOR3(0, 0, 1));

  // Scaled by 2 and turned a quarter about x: +z goes to -y, with length 2.
  const D3DXMATRIX m(2, 0, 0, 0,  0, 0, 2, 0,  0, -2, 0, 0,  1, 2, 3, 1);
  Hux_MatrixChannel* position = Matrix(m);
  auto* fresh = MakeLight(false);
  ASSERT_NE(fresh, nullptr);
  ASSERT_GE(fresh->SetChild(position, 0, lightLinkPosition), 0);
  EXPECT_EQ(fresh->GetPosition(), D3DXVECTOR3(1, 2, 3));  // before any computation
  NextFrame();
  info = fresh->GetLightInfo();
  EXPECT_EQ(D3DXVECTOR3(info.Position), D3DXVECTOR3(1, 2, 3));
  // Direction is the matrix's third row as it stands, length 2, not normalised.
  EXPECT_EQ(D3DXVECTOR3(info.Direction), D3DXVECTOR3(0, -2, 0));
  // The first computation reports no movement.
  EXPECT_EQ(fresh->GetDeltaMovement(), D3DXVECTOR3(0, 0, 0));

  D3DXMATRIX moved = m;
  moved._41 = 4.0f;
  position->SetMatrix(moved);
  fresh->GetLightInfo();  // same tree count: nothing recomputed
  EXPECT_EQ(fresh->GetDeltaMovement(), D3DXVECTOR3(0, 0, 0));
  NextFrame();
  fresh->GetLightInfo();
  // Movement is the new position minus the last computed one: 4 - 1 = 3 on x.
  EXPECT_EQ(fresh->GetDeltaMovement(), D3DXVECTOR3(3, 0, 0));
  EXPECT_EQ(fresh->GetPosition(), D3DXVECTOR3(4, 2, 3));
}

TEST_F(LightTest, SwitchingTwiceIsReportedWithRunningCounts) {
  Hux_DX8_LightInstanceChannel* light = MakeLight(false);
  ASSERT_NE(light, nullptr);
  // The state child starts at 0.5; enabling writes 1 into it and disabling writes 0.
  Hux_FloatChannel* state = Float(0.5f);
  ASSERT_GE(light->SetChild(state, 0, lightLinkState), 0);

  light->EnableLight();
  EXPECT_TRUE(light->GetEnabled());
  EXPECT_EQ(state->GetFloat(), 1.0f);
  const int slot = light->GetLightID();
  // The first light switched on in this fixture gets slot 0.
  EXPECT_EQ(slot, 0);
  const std::string enabledText = "ERROR LIGHT IS ENABLED TWICE!! FINISH OLD RENDER BEFORE STARTING NEW ONE : ";
  light->EnableLight();
  // The second enable is reported in debug slot 5 with a counter starting at 0; the third shows 1,
  // and the light keeps its slot.
  EXPECT_EQ(DebugSlot(5), enabledText + "0");
  light->EnableLight();
  EXPECT_EQ(DebugSlot(5), enabledText + "1");
  EXPECT_EQ(light->GetLightID(), slot);

  light->CallChannel();  // toggles off
  EXPECT_FALSE(light->GetEnabled());
  EXPECT_EQ(state->GetFloat(), 0.0f);
  const std::string disabledText = "ERROR LIGHT IS DISABLED TWICE!! FINISH OLD RENDER BEFORE STARTING NEW ONE : ";
  light->DisableLight();
  // Disabling twice reports in slot 2, with its own counter starting at 0.
  EXPECT_EQ(DebugSlot(2), disabledText + "0");
  light->CallChannel();  // toggles on
  EXPECT_TRUE(light->GetEnabled());
  light->CallChannel();
  EXPECT_FALSE(light->GetEnabled());
}

TEST_F(LightTest, WithoutAManagerNothingIsSwitched) {
  EngineInterface* saved = globalEngine;
  // The light is built while no engine is set, so it finds no manager; switching after the engine
  // is restored still leaves it off.
  globalEngine = nullptr;
  {
    Hux_DX8_LightInstanceChannel light;
    globalEngine = saved;
    light.EnableLight();
    EXPECT_FALSE(light.GetEnabled());
    light.DisableLight();
    light.CallChannel();
    EXPECT_FALSE(light.GetEnabled());
  }
  globalEngine = saved;
}

TEST_F(LightTest, RecordRoundTripAndDamagedBlocks) {
  Hux_DX8_LightInstanceChannel* light = MakeLight(false);
  ASSERT_NE(light, nullptr);
  light->SetChannelValue(55.0f, lightLinkRange);
  light->SetChannelValue(0.7f, lightLinkTheta);
  light->SetLightType(2);
  light->SetVectorValue(lightLinkAmbient, D3DXVECTOR3(0.1f, 0.2f, 0.3f));
  light->SetVectorValue(lightLinkAttenuation, D3DXVECTOR3(0.0f, 0.5f, 0.0f));
  const std::vector<char> saved = SaveRecord(*light);
  ASSERT_FALSE(saved.empty());

  Hux_DX8_LightInstanceChannel* copy = MakeLight(false);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(LoadRecord(*copy, saved));
  // Saving the loaded copy gives the same bytes, so this record survives load and save unchanged.
  EXPECT_EQ(SaveRecord(*copy), saved);
  NextFrame();
  const D3DLIGHT8 info = copy->GetLightInfo();
  EXPECT_EQ(info.Type, D3DLIGHT_POINT);
  EXPECT_EQ(info.Range, 55.0f);
  EXPECT_EQ(info.Theta, 0.7f);
  EXPECT_EQ(info.Ambient.b, 0.3f);
  EXPECT_EQ(info.Attenuation1, 0.5f);

  struct Damaged {
    const char* tag;
    unsigned long size;
    bool loads;
  };
  // Each case appends a block with the given tag and declared size to a fresh light's record; the
  // first two fail to load, the third loads, and in all three the range stays at its default of
  // 10000.
  for (const Damaged& d : {Damaged{"LIVI", 28, false}, Damaged{"LIVE", 36, false}, Damaged{"LIVX", 32, true}}) {
    Hux_DX8_LightInstanceChannel* target = MakeLight(false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(LoadRecord(*target, RecordWithBlock(*target, d.tag, d.size)), d.loads) << d.tag;
    EXPECT_EQ(target->GetChannelValue(lightLinkRange), 10000.0f) << d.tag;
  }
}

}  // namespace
