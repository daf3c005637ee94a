// The light manager: one device slot per switched-on light, the light's record written
// into it, lighting on while any light is on, and a ninth light skipped.
#include <gtest/gtest.h>

#include <vector>

#include "hux_dx8_light_instance_channel.h"
#include "hux_dx8_light_manager.h"
#include "runtime/engine_interface_ext.h"
#include "support/scene_fixture.h"

namespace {

// Drives the light manager through light instance channels made in the fixture's group and checks
// the device state it leaves behind. Lights are made from lightGuid, and the manager is fetched as
// the engine's unique channel for lightManagerGuid. Device slots are read back through
// GetLightEnable and GetLight. The tests switch lights with EnableLight and DisableLight, then
// compare slot numbers, the manager's slot table, the D3DRS_LIGHTING render state and the written
// D3DLIGHT8 record. overflowText is the report expected when a light finds no free slot.
constexpr const char* overflowText =
    "Hux_DX8_LightManager::AddLight: all 8 light slots are in use, light skipped";

class LightManagerTest : public SceneFixture {
 protected:
  Hux_DX8_LightInstanceChannel* MakeLight() {
    return dynamic_cast<Hux_DX8_LightInstanceChannel*>(engine->InitChannelFromType(lightGuid, group, false));
  }
  Hux_DX8_LightManager* Manager() {
    return dynamic_cast<Hux_DX8_LightManager*>(engine->GetUniqueChannel(lightManagerGuid, nullptr));
  }
  BOOL DeviceLightOn(int slot) {
    // Starts FALSE, so the slot reads as off unless the device writes TRUE.
    BOOL on = FALSE;
    device->GetDirect3dDevice()->GetLightEnable(static_cast<DWORD>(slot), &on);
    return on;
  }
  D3DLIGHT8 DeviceLight(int slot) {
    // Zero-initialised, so any field the device leaves unwritten compares as 0.
    D3DLIGHT8 light{};
    device->GetDirect3dDevice()->GetLight(static_cast<DWORD>(slot), &light);
    return light;
  }
};

TEST_F(LightManagerTest, EightSlotsThenTheNinthIsSkippedAndReportedOnce) {
  Hux_DX8_LightManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  std::vector<Hux_DX8_LightInstanceChannel*> lights;
  for (int i = 0; i < 9; ++i) {
    lights.push_back(MakeLight());
    ASSERT_NE(lights.back(), nullptr);
  }
  // Lighting is forced off first, so the later check for 1 shows that enabling lights turned it
  // on.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // A second frame checks that the freed slots are handed out again in the same order.
  for (int frame = 0; frame < 2; ++frame) {
    for (auto* light : lights) light->EnableLight();
    for (int slot = 0; slot < 8; ++slot) {
      // Slots follow creation order: light i gets slot i for i from 0 to 7.
      EXPECT_EQ(lights[slot]->GetLightID(), slot);
      EXPECT_EQ(manager->GetLightInSlot(slot), lights[slot]);
      EXPECT_TRUE(DeviceLightOn(slot)) << slot;
    }
    // The ninth light gets no slot, and its ID reads -1.
    EXPECT_EQ(lights[8]->GetLightID(), -1);
    EXPECT_EQ(manager->GetActiveLightCount(), 8);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), 1u);
    for (auto* light : lights) light->DisableLight();
    EXPECT_EQ(manager->GetActiveLightCount(), 0);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), 0u);
    for (int slot = 0; slot < 8; ++slot) EXPECT_FALSE(DeviceLightOn(slot)) << slot;
  }
  // The ninth light overflows in both frames, yet the report is counted once.
  EXPECT_EQ(CountReported(overflowText), 1);
}

TEST_F(LightManagerTest, AFreedSlotIsReusedAndLightingStaysOnWhileAnyLightIs) {
  Hux_DX8_LightInstanceChannel* a = MakeLight();
  Hux_DX8_LightInstanceChannel* b = MakeLight();
  Hux_DX8_LightInstanceChannel* c = MakeLight();
  ASSERT_TRUE(a && b && c);
  a->EnableLight();
  b->EnableLight();
  a->DisableLight();
  // With a off and b still on, lighting stays 1; slot 0 is freed while slot 1 stays on.
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), 1u);
  EXPECT_FALSE(DeviceLightOn(0));
  EXPECT_TRUE(DeviceLightOn(1));
  c->EnableLight();
  // c takes the freed slot 0, the lowest free one, not slot 2.
  EXPECT_EQ(c->GetLightID(), 0);
  b->DisableLight();
  c->DisableLight();
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), 0u);
}

TEST_F(LightManagerTest, EachLightTypeWritesItsRecord) {
  struct Case {
    int type;
    D3DLIGHTTYPE d3dType;
  };
  // The translation row 5,6,7 gives the expected Position; the third row 0,1,0 gives the expected
  // Direction.
  const D3DXMATRIX place(1, 0, 0, 0,  0, 0, -1, 0,  0, 1, 0, 0,  5, 6, 7, 1);  // +z to +y
  for (const Case& c : {Case{0, D3DLIGHT_DIRECTIONAL}, Case{1, D3DLIGHT_SPOT}, Case{2, D3DLIGHT_POINT}}) {
    Hux_DX8_LightInstanceChannel* light = MakeLight();
    ASSERT_NE(light, nullptr);
    ASSERT_GE(light->SetChild(Matrix(place), 0, lightLinkPosition), 0);
    light->SetLightType(c.type);
    light->SetVectorValue(lightLinkDiffuse, D3DXVECTOR3(0.5f, 0.25f, 1.0f));
    light->SetVectorValue(lightLinkSpecular, D3DXVECTOR3(0.1f, 0.2f, 0.3f));
    light->SetVectorValue(lightLinkAmbient, D3DXVECTOR3(0.0f, 0.0f, 0.4f));
    light->SetVectorValue(lightLinkAttenuation, D3DXVECTOR3(0.5f, 0.25f, 0.125f));
    light->SetChannelValue(30.0f, lightLinkRange);
    light->SetChannelValue(0.5f, lightLinkTheta);
    light->SetChannelValue(0.75f, lightLinkPhi);
    light->SetChannelValue(2.0f, lightLinkFalloff);
    // Advances the tree count so the values just set are taken up, rather than a record already
    // computed for the current count.
    engine->extension->IncreaseTreeCount();
    light->EnableLight();
    const D3DLIGHT8 record = DeviceLight(light->GetLightID());
    EXPECT_EQ(record.Type, c.d3dType);
    EXPECT_EQ(record.Diffuse.g, 0.25f);
    EXPECT_EQ(record.Specular.b, 0.3f);
    EXPECT_EQ(record.Ambient.b, 0.4f);
    EXPECT_EQ(D3DXVECTOR3(record.Position), D3DXVECTOR3(5, 6, 7));
    EXPECT_EQ(D3DXVECTOR3(record.Direction), D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(record.Range, 30.0f);
    EXPECT_EQ(record.Attenuation0, 0.5f);
    EXPECT_EQ(record.Attenuation2, 0.125f);
    EXPECT_EQ(record.Theta, 0.5f);
    EXPECT_EQ(record.Phi, 0.75f);
    EXPECT_EQ(record.Falloff, 2.0f);
    light->DisableLight();
  }
}

}  // namespace
