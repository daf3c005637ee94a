// The depth sort render channel: far-to-near order in both passes, equal distances and
// empty slots, the culling distance, run-time function types, lights around the passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hux_dx8_camera_channel.h"
#include "hux_dx8_depth_sort_render.h"
#include "hux_dx8_light_instance_channel.h"
#include "hux_dx8_object_channel.h"
#include "runtime/engine_interface_ext.h"
#include "support/scene_fixture.h"
#include "sdk/plugin_exports.h"

namespace {

// A 3D object that writes down when a pass asks it to draw, and whether lighting was on.
class RecordingObject : public Hux_DX8_ObjectChannel {
 public:
  RecordingObject(std::string name, std::vector<std::string>* log, Hux_DX8_DirectGraphicsChannel* device)
      : name(std::move(name)), log(log), device(device) {}
  ChannelType GetChannelType() override { return MakeChannelType("DX8 3D Object", objectGuid, objectGuid); }
  void DrawSurfaces() override { Note("opaque"); }
  void DrawTransparentSurfaces() override { Note("transparent"); }

 private:
  void Note(const char* pass) {
    DWORD lighting = 0;
    device->GetDirect3dDevice()->GetRenderState(D3DRS_LIGHTING, &lighting);
    DWORD blend = 0;
    device->GetDirect3dDevice()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    log->push_back(name + " " + pass + (lighting ? " lit" : "") + (blend ? " blend" : ""));
  }
  std::string name;
  std::vector<std::string>* log;
  Hux_DX8_DirectGraphicsChannel* device;
};

class DepthSortRenderTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    render = Make<Hux_DX8_DepthSortRender>(depthSortRenderGuid);
    ASSERT_NE(render, nullptr);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->GetDirect3dDevice()->SetTransform(D3DTS_VIEW, &identity);
    // Lighting is on only while a light is: "lit" in the log tells the lights were on.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
  }
  void TearDown() override {
    render->RemoveChildren();
    objects.clear();
    SceneFixture::TearDown();
  }
  // An object at (x, y, z) in `slot` of the objects position.
  void AddObject(const std::string& name, float x, float y, float z, int slot) {
    objects.push_back(std::make_unique<RecordingObject>(name, &log, device));
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    ASSERT_GE(objects.back()->SetChild(Matrix(m), 0, objectLinkMatrix), 0);
    ASSERT_GE(render->SetChild(objects.back().get(), slot, depthSortLinkObjects), 0);
  }
  std::vector<std::string> Frame() {
    log.clear();
    engine->extension->IncreaseTreeCount();
    render->CallChannel();
    return log;
  }

  Hux_DX8_DepthSortRender* render = nullptr;
  std::vector<std::unique_ptr<RecordingObject>> objects;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(DepthSortRenderTest, FarthestFirstInBothPassesEqualDistancesInSlotOrder) {
  EXPECT_STREQ(render->GetChannelName(), "DX8 DepthSortRender");
  AddObject("near", 0, 0, 5, 0);
  AddObject("far", 0, 6, 8, 1);  // distance 10
  AddObject("sideways", 5, 0, 0, 3);  // slot 2 stays empty; same distance as "near"
  ASSERT_EQ(render->GetChildLinkPositionCount(depthSortLinkObjects), 4);
  EXPECT_EQ(Frame(), (Log{"far opaque", "near opaque", "sideways opaque", "far transparent blend",
                          "near transparent blend", "sideways transparent blend"}));
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(DepthSortRenderTest, CullingDistanceDrawsOnlyStrictlyNearerObjects) {
  AddObject("at", 0, 0, 10, 0);
  AddObject("inside", 0, 0, 9.5f, 1);
  struct Case {
    float distance;  // negative: no culling child
    Log drawn;
  };
  const Case cases[] = {
      {-2.0f, {"at opaque", "inside opaque"}},
      {0.0f, {"at opaque", "inside opaque"}},
      {-1.0f, {"at opaque", "inside opaque"}},
      {10.0f, {"inside opaque"}},
      {10.5f, {"at opaque", "inside opaque"}},
  };
  for (const Case& c : cases) {
    if (c.distance > -2.0f) {
      ASSERT_GE(render->SetChild(Float(c.distance), 0, depthSortLinkCullingDistance), 0);
    }
    Log opaque;
    for (const std::string& line : Frame()) {
      if (line.find("opaque") != std::string::npos) opaque.push_back(line);
    }
    EXPECT_EQ(opaque, c.drawn) << c.distance;
  }
}

TEST_F(DepthSortRenderTest, RunTimeFunctionTypesAndLightsAroundThePasses) {
  auto* camera = dynamic_cast<Hux_DX8_CameraChannel*>(engine->InitChannelFromType(cameraGuid, group, false));
  ASSERT_NE(camera, nullptr);
  D3DXMATRIX back;
  D3DXMatrixTranslation(&back, 0, 0, -10);
  ASSERT_GE(camera->SetChild(Matrix(back), 0, cameraLinkMatrix), 0);
  ASSERT_GE(render->SetChild(camera, 0, depthSortLinkCamera), 0);
  auto* light = dynamic_cast<Hux_DX8_LightInstanceChannel*>(engine->InitChannelFromType(lightGuid, group, false));
  ASSERT_NE(light, nullptr);
  ASSERT_GE(render->SetChild(light, -1, depthSortLinkLights), 0);
  AddObject("a", 0, 0, 0, 0);
  AddObject("b", 0, 0, -5, 1);  // nearer to the camera at z = -10

  struct Case {
    int type;
    bool cameraApplied;
    Log drawn;
  };
  const Case cases[] = {
      {renderCameraAndObjects, true, {"a opaque lit", "b opaque lit", "a transparent lit blend", "b transparent lit blend"}},
      {renderObjectsOnly, false, {"a opaque lit", "b opaque lit", "a transparent lit blend", "b transparent lit blend"}},
      {renderCameraOnly, true, {}},
      {renderNothing, false, {}},
  };
  for (const Case& c : cases) {
    // An identity view puts the camera position at the origin, where "b" is nearer than "a"
    // only when seen from z = -10: the order tells which view the distances used.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->GetDirect3dDevice()->SetTransform(D3DTS_VIEW, &identity);
    render->SetRuntimeFunctionType(c.type);
    EXPECT_EQ(render->GetRuntimeFunctionType(), c.type);
    const Log drawn = Frame();
    Log expected = c.drawn;
    if (c.type == renderObjectsOnly) {
      // From the origin "b" (5 away) is farther than "a" (0 away).
      expected = {"b opaque lit", "a opaque lit", "b transparent lit blend", "a transparent lit blend"};
    }
    EXPECT_EQ(drawn, expected) << c.type;
    EXPECT_EQ(Transform(D3DTS_VIEW)._43, c.cameraApplied ? 10.0f : 0.0f) << c.type;
    EXPECT_FALSE(light->GetEnabled()) << c.type;
  }
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), 0u);
  EXPECT_STREQ(engine->extension->GetDebug(5), "");
  EXPECT_STREQ(engine->extension->GetDebug(2), "");
}

// Called on its own, without a device channel, the object passes do nothing (and do not
// ask the missing device for the camera).
TEST_F(DepthSortRenderTest, WithoutADeviceChannelTheObjectPassesDoNothing) {
  AddObject("a", 0, 0, 5, 0);
  EngineInterface* saved = globalEngine;
  globalEngine = nullptr;
  auto loose = std::make_unique<Hux_DX8_DepthSortRender>();
  globalEngine = saved;
  ASSERT_GE(loose->SetChild(objects.back().get(), 0, depthSortLinkObjects), 0);
  log.clear();
  loose->DoRenderWithSort();
  loose->RenderObjects();
  EXPECT_TRUE(log.empty());
  loose->RemoveChildren();
}

// The record is the common channel record alone, and reloads to the same bytes (links are
// the group's, resolved when a group file loads: see the golden scene).
TEST_F(DepthSortRenderTest, RecordIsTheCommonRecordAndReloadsIdentically) {
  const std::vector<char> saved = SaveRecord(*render);
  ZylFileSaver saver(engine);
  ASSERT_TRUE(saver.OpenMemory());
  ASSERT_TRUE(render->Zyl_Channel::SaveChannel(saver));
  const std::vector<char> common(saver.GetBuffer(), saver.GetBuffer() + saver.GetBufferSize());
  saver.CloseMemory();
  EXPECT_EQ(saved, common);
  auto* copy = Make<Hux_DX8_DepthSortRender>(depthSortRenderGuid);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(LoadRecord(*copy, saved));
  EXPECT_EQ(SaveRecord(*copy), saved);
}

}  // namespace
