// The camera: fog states from values and children, view and projection on the device, the
// shared switch, and its saved record; the projection settings it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "hux_dx8_camera_channel.h"
#include "hux_projection_settings_channel.h"
#include "support/scene_fixture.h"

namespace {

// Fog start, end and density reach the device as a float's bit pattern stored in a DWORD render
// state. Copying the bytes back gives the float, so a start of 2.5f written by the camera compares
// equal to 2.5f here.
float FromBits(DWORD bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

class CameraTest : public SceneFixture {
 protected:
  // Each call builds a new camera from cameraGuid through the fixture, so the loops below start
  // every case from the defaults and not from the previous case's values.
  Hux_DX8_CameraChannel* MakeCamera() { return Make<Hux_DX8_CameraChannel>(cameraGuid); }
};

TEST_F(CameraTest, CreatedWithAZoomChildAtOneAndTheDefaults) {
  Hux_DX8_CameraChannel* camera = MakeCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_STREQ(camera->GetChannelName(), "DX8 Camera");
  // The dynamic_cast gives null both when no child sits at index 0 of the zoom link and when that
  // child is not a float channel, so the assertion covers both.
  auto* zoom = dynamic_cast<Hux_FloatChannel*>(camera->GetChildFromLinkPosition(cameraLinkZoom, 0));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->GetFloat(), 1.0f);
  camera->UpdateCameraInfo();
  EXPECT_FALSE(camera->GetUseFog());
  EXPECT_EQ(camera->GetFogMode(), 0);
  EXPECT_EQ(camera->GetFogStart(), 1.0f);
  EXPECT_EQ(camera->GetFogEnd(), 20.0f);
  EXPECT_EQ(camera->GetFogDensity(), 1.0f);
  EXPECT_EQ(camera->GetFogColor(), 0u);
  EXPECT_EQ(camera->GetZoomFactor(), 1.0f);
  // A child that is not a float reads as 0; a missing one beyond the own values too.
  EXPECT_EQ(camera->GetChannelValue(cameraLinkProjection), 0.0f);
  EXPECT_EQ(camera->GetChannelValue(42), 0.0f);
}

TEST_F(CameraTest, FogModeValuesChooseTheTableMode) {
  struct Case {
    float modeValue;
    DWORD tableMode;  // expected after presetting D3DFOG_NONE
  };
  // The mode value is cut to an int: 2.9 becomes 2 and still gives EXP2, while 3 and -1 fall
  // outside 0 to 2 and leave the preset D3DFOG_NONE in place. A NONE case therefore cannot tell
  // whether the camera wrote NONE or left the state alone.
  const Case cases[] = {
      {0.0f, D3DFOG_LINEAR}, {1.0f, D3DFOG_EXP},   {2.0f, D3DFOG_EXP2},
      {2.9f, D3DFOG_EXP2},   {3.0f, D3DFOG_NONE}, {-1.0f, D3DFOG_NONE},
      // Values no int holds are unknown modes too.
      {std::nanf(""), D3DFOG_NONE}, {1e10f, D3DFOG_NONE}, {-1e10f, D3DFOG_NONE},
  };
  for (const Case& c : cases) {
    Hux_DX8_CameraChannel* camera = MakeCamera();
    ASSERT_NE(camera, nullptr);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    camera->SetChannelValue(cameraLinkFogOnOff, 1.0f);
    camera->SetChannelValue(cameraLinkFogMode, c.modeValue);
    camera->SetFogStart(2.5f);
    camera->SetFogEnd(30.0f);
    camera->SetFogDensity(0.25f);
    camera->CallChannel();
    // Start, end and density are checked in every case, unknown modes included, so they are
    // written whatever the mode.
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 1u) << c.modeValue;
    EXPECT_EQ(RenderState(D3DRS_FOGTABLEMODE), c.tableMode) << c.modeValue;
    EXPECT_EQ(FromBits(RenderState(D3DRS_FOGSTART)), 2.5f);
    EXPECT_EQ(FromBits(RenderState(D3DRS_FOGEND)), 30.0f);
    EXPECT_EQ(FromBits(RenderState(D3DRS_FOGDENSITY)), 0.25f);
  }
}

TEST_F(CameraTest, FogColourFromChildrenKeepsTheLowByte) {
  struct Case {
    float red;
    DWORD expected;
  };
  // Red is scaled by 255, cut to an int, and only its low byte is kept in bits 16 to 23. For
  // example, 0.5 gives 127.5, so 0x7F, and 1.5 gives 382.5, so 382 = 0x17E, whose low byte 0x7E
  // remains; NaN and 1e10 give 0.
  const Case cases[] = {{1.0f, 0x00FF0000}, {1.5f, 0x007E0000}, {0.5f, 0x007F0000}, {0.0f, 0},
                        {std::nanf(""), 0}, {1e10f, 0}};
  for (const Case& c : cases) {
    Hux_DX8_CameraChannel* camera = MakeCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_GE(camera->SetChild(Float(c.red), 0, cameraLinkFogRed), 0);
    camera->SetChannelValue(cameraLinkFogOnOff, 1.0f);
    camera->CallChannel();
    EXPECT_EQ(camera->GetFogColor(), c.expected) << c.red;
    EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), c.expected) << c.red;
  }
}

TEST_F(CameraTest, SetFogColorSwapsRedAndBlue) {
  Hux_DX8_CameraChannel* camera = MakeCamera();
  ASSERT_NE(camera, nullptr);
  camera->SetFogColor(0x00332211);  // red 0x11 in the low byte
  // GetFogColor swaps the outer bytes into 0x00RRGGBB order for the device, while GetRGBFogColor
  // returns the layout that was passed in.
  EXPECT_EQ(camera->GetFogColor(), 0x00112233u);
  EXPECT_EQ(camera->GetRGBFogColor(), 0x00332211u);
  // Each channel value is the byte times 0.003921569, about 1/255: red 0x11 = 17 gives about
  // 0.0667 and blue 0x33 = 51 gives 0.2.
  EXPECT_FLOAT_EQ(camera->GetChannelValue(cameraLinkFogRed), 0x11 * 0.003921569f);
  EXPECT_FLOAT_EQ(camera->GetChannelValue(cameraLinkFogBlue), 0x33 * 0.003921569f);
  // Rebuilding the colour from those channel values must give back the same 0x00112233.
  camera->UpdateCameraInfo();
  EXPECT_EQ(camera->GetFogColor(), 0x00112233u);
}

TEST_F(CameraTest, ViewIsTheInverseOfTheCameraMatrix) {
  Hux_DX8_CameraChannel* camera = MakeCamera();
  ASSERT_NE(camera, nullptr);
  // Turned a quarter about y (looking along +x) and standing at (2, 0, 0).
  const D3DXMATRIX world(0, 0, -1, 0,  0, 1, 0, 0,  1, 0, 0, 0,  2, 0, 0, 1);
  ASSERT_GE(camera->SetChild(Matrix(world), 0, cameraLinkMatrix), 0);
  camera->CallChannel();
  // The inverse transposes the rotation and moves by minus the position: the position (2, 0, 0)
  // taken against the rotated axes gives -2 in the z slot of the last row.
  const D3DXMATRIX view(0, 0, 1, 0,  0, 1, 0, 0,  -1, 0, 0, 0,  0, 0, -2, 1);
  EXPECT_TRUE(MatricesNear(Transform(D3DTS_VIEW), view));
  // A point 3 units ahead of the camera lies at depth 3 in view space.
  D3DXVECTOR3 ahead(5, 0, 0), seen;
  D3DXVec3TransformCoord(&seen, &ahead, &view);
  EXPECT_NEAR(seen.z, 3.0f, 1e-6f);

  // Without a child the last camera matrix stays.
  camera->RemoveChildren();
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // Because the view is reset to identity first, the check below passes only if the call wrote the
  // kept matrix again.
  device->GetDirect3dDevice()->SetTransform(D3DTS_VIEW, &identity);
  camera->CallChannel();
  EXPECT_TRUE(MatricesNear(Transform(D3DTS_VIEW), view));
}

TEST_F(CameraTest, ProjectionFromDefaultSettingsOrMatrix) {
  Hux_DX8_CameraChannel* camera = MakeCamera();
  ASSERT_NE(camera, nullptr);
  // With no projection child, the record shows near 0.4, far 4000, and scale and zoom both 2 for a
  // zoom factor of 2.
  camera->SetZoomFactor(2.0f);
  camera->CallChannel();
  ProjectionInfo info = device->GetProjectionInformation();
  EXPECT_EQ(info.nearPlane, 0.4f);
  EXPECT_EQ(info.farPlane, 4000.0f);
  EXPECT_EQ(info.projectionScale, 2.0f);
  EXPECT_EQ(info.zoom, 2.0f);

  auto* settings = Make<Hux_ProjectionSettingsChannel>(projectionSettingsGuid);
  ASSERT_NE(settings, nullptr);
  settings->SetNearPlane(1.0f);
  settings->SetFarPlane(100.0f);
  // The zoom comes from a float child on the settings' zoom link rather than from SetZoom, and the
  // camera copies that 3 into its own zoom factor.
  ASSERT_GE(settings->SetChild(Float(3.0f), 0, projectionLinkZoom), 0);
  ASSERT_GE(camera->SetChild(settings, 0, cameraLinkProjection), 0);
  camera->CallChannel();
  info = device->GetProjectionInformation();
  EXPECT_EQ(info.nearPlane, 1.0f);
  EXPECT_EQ(info.farPlane, 100.0f);
  EXPECT_EQ(info.zoom, 3.0f);
  EXPECT_EQ(camera->GetZoomFactor(), 3.0f);

  // Any other matrix channel is the projection itself; the projection record stays.
  D3DXMATRIX ortho;
  D3DXMatrixOrthoLH(&ortho, 8.0f, 6.0f, 0.5f, 50.0f);
  camera->RemoveChildren();
  ASSERT_GE(camera->SetChild(Matrix(ortho), 0, cameraLinkProjection), 0);
  camera->CallChannel();
  EXPECT_TRUE(MatricesNear(Transform(D3DTS_PROJECTION), ortho));
  // The far plane still reads 100 from the settings call, not the ortho matrix's 50, so a raw
  // matrix child leaves the projection record as it was.
  EXPECT_EQ(device->GetProjectionInformation().farPlane, 100.0f);
}

TEST_F(CameraTest, TheSharedSwitchStopsCamerasOfRegisteredGroups) {
  auto* cameraSwitch = dynamic_cast<Hux_FloatChannel*>(
      engine->GetUniqueChannel(floatValueGuid, Hux_DX8_CameraChannel::cameraSwitchName));
  ASSERT_NE(cameraSwitch, nullptr);
  // The switch is one engine-wide float channel found by name, and the fixture's group must have
  // an index for MakeCamera's camera to be one the switch reaches.
  ASSERT_NE(group->GetGroupIndex(), -1);
  Hux_DX8_CameraChannel* camera = MakeCamera();
  ASSERT_NE(camera, nullptr);
  const D3DXMATRIX world(1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, -10, 1);
  ASSERT_GE(camera->SetChild(Matrix(world), 0, cameraLinkMatrix), 0);
  camera->SetUseFog(true);
  camera->SetZoomFactor(4.0f);

  // Fog enable, view and projection are preset to values the camera would overwrite, so each check
  // below shows what a held-back camera still writes.
  cameraSwitch->SetFloat(1.0f);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device->GetDirect3dDevice()->SetTransform(D3DTS_VIEW, &identity);
  device->SetProjectionMatrix(0.4f, 4000.0f, 2.0f, 1.0f);
  device->SetRenderState(D3DRS_FOGENABLE, 1);
  // The view moved behind the camera's back: the camera must recompute the planes.
  const D3DXMATRIX moved(1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 7, 1);
  device->GetDirect3dDevice()->SetTransform(D3DTS_VIEW, &moved);
  camera->CallChannel();
  // Fog enable reads 0 although it was preset to 1 and the camera has fog on, while the moved view
  // and the preset zoom of 1 stay untouched.
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 0u);
  EXPECT_TRUE(MatricesNear(Transform(D3DTS_VIEW), moved));
  EXPECT_EQ(device->GetProjectionInformation().zoom, 1.0f);
  // Plane 5 is -(column 3 + column 2) of view x projection, here of the moved view.
  const D3DXPLANE nearPlane = device->GetViewFrustumPlane(5);
  const D3DXMATRIX viewProjection = moved * device->GetProjectionMatrix();
  EXPECT_NEAR(nearPlane.d, -(viewProjection._44 + viewProjection._43), 1e-4f);

  // A camera outside any group always applies.
  auto* loose = dynamic_cast<Hux_DX8_CameraChannel*>(engine->InitChannelFromType(cameraGuid, nullptr, false));
  ASSERT_NE(loose, nullptr);
  loose->SetUseFog(true);
  loose->CallChannel();
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 1u);
  EXPECT_TRUE(MatricesNear(Transform(D3DTS_VIEW), identity));
  delete loose;

  // Only a switch of at least 1 holds the camera back: not a NaN.
  cameraSwitch->SetFloat(std::nanf(""));
  camera->CallChannel();
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 1u);
  // A zoom of 4 instead of the preset 1 shows that the projection was rewritten from the camera's
  // own factor.
  EXPECT_EQ(device->GetProjectionInformation().zoom, 4.0f);

  // Fog and zoom are preset back to the held-back values, so the switch at 0 must rewrite both.
  // The view is the inverse of the world position (0, 0, -10).
  device->SetRenderState(D3DRS_FOGENABLE, 0);
  device->SetProjectionMatrix(0.4f, 4000.0f, 2.0f, 1.0f);
  cameraSwitch->SetFloat(0.0f);
  camera->CallChannel();
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 1u);
  EXPECT_EQ(device->GetProjectionInformation().zoom, 4.0f);
  const D3DXMATRIX view(1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 10, 1);
  EXPECT_TRUE(MatricesNear(Transform(D3DTS_VIEW), view));
}

TEST_F(CameraTest, RecordKeepsTheOwnValues) {
  auto* camera = dynamic_cast<Hux_DX8_CameraChannel*>(engine->InitChannelFromType(cameraGuid, group, false));
  ASSERT_NE(camera, nullptr);
  camera->SetUseFog(true);
  camera->SetFogMode(2);
  camera->SetFogStart(3.0f);
  camera->SetFogEnd(40.0f);
  camera->SetFogDensity(0.5f);
  camera->SetFogColor(0x00804020);
  camera->SetZoomFactor(1.5f);
  // Every own value is changed from its default first, so a load that dropped any of them would
  // change the bytes of the second save.
  const std::vector<char> saved = SaveRecord(*camera);
  ASSERT_FALSE(saved.empty());

  auto* copy = dynamic_cast<Hux_DX8_CameraChannel*>(engine->InitChannelFromType(cameraGuid, group, false));
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(LoadRecord(*copy, saved));
  EXPECT_EQ(SaveRecord(*copy), saved);
  copy->UpdateCameraInfo();
  EXPECT_TRUE(copy->GetUseFog());
  EXPECT_EQ(copy->GetFogMode(), 2);
  EXPECT_EQ(copy->GetFogEnd(), 40.0f);
  EXPECT_EQ(copy->GetZoomFactor(), 1.5f);

  // A block of the wrong size fails the load and keeps the values; a missing one keeps them.
  auto* damaged = dynamic_cast<Hux_DX8_CameraChannel*>(engine->InitChannelFromType(cameraGuid, group, false));
  ASSERT_NE(damaged, nullptr);
  EXPECT_FALSE(LoadRecord(*damaged, RecordWithBlock(*damaged, "CASE", 36)));
  EXPECT_TRUE(LoadRecord(*damaged, RecordWithBlock(*damaged, "OTHR", 4)));
  damaged->UpdateCameraInfo();
  EXPECT_EQ(damaged->GetFogEnd(), 20.0f);
}

class ProjectionSettingsTest : public SceneFixture {};

// Loaded values come back byte for byte. A float child on the far-plane link then takes precedence
// over the stored 500 when GetFarPlane is read, and a "PRSE" block of 8 bytes makes the load fail.
TEST_F(ProjectionSettingsTest, RecordRoundTripAndChildren) {
  auto* settings = Make<Hux_ProjectionSettingsChannel>(projectionSettingsGuid);
  ASSERT_NE(settings, nullptr);
  settings->SetNearPlane(2.0f);
  settings->SetFarPlane(500.0f);
  settings->SetZoom(0.5f);
  const std::vector<char> saved = SaveRecord(*settings);
  auto* copy = Make<Hux_ProjectionSettingsChannel>(projectionSettingsGuid);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(LoadRecord(*copy, saved));
  EXPECT_EQ(SaveRecord(*copy), saved);
  EXPECT_EQ(copy->GetNearPlane(), 2.0f);
  EXPECT_EQ(copy->GetFarPlane(), 500.0f);
  EXPECT_EQ(copy->GetZoom(), 0.5f);
  ASSERT_GE(copy->SetChild(Float(9.0f), 0, projectionLinkFarPlane), 0);
  EXPECT_EQ(copy->GetFarPlane(), 9.0f);
  EXPECT_FALSE(LoadRecord(*copy, RecordWithBlock(*copy, "PRSE", 8)));
}

}  // namespace
