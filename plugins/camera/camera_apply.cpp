// The camera's evaluation: fog states, projection and view on the device, frustum planes.
#include <cstring>

#include "graph/zyl_channel_group.h"
#include "hux_dx8_camera_channel.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_float_channel.h"
#include "hux_matrix_channel.h"
#include "hux_projection_settings_channel.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"
#include "sdk/typed_channel.h"

namespace {

// Render states take a DWORD, so float states such as the fog distances are passed as their bit
// pattern; memcpy copies it without breaking aliasing rules, e.g. 1.0f becomes 0x3F800000.
DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Standard projection used when nothing is linked at the projection position.
constexpr float defaultNearPlane = 0.4f;
constexpr float defaultFarPlane = 4000.0f;
constexpr float projectionScale = 2.0f;

}  // namespace

bool Hux_DX8_CameraChannel::GetApplyFlag() {
  if (cameraSwitch == nullptr) return true;
  Zyl_ChannelGroup* group = GetChannelGroup();
  if (group == nullptr || group->GetGroupIndex() == -1) return true;
  // Only a switch value of at least 1 holds the camera back (not NaN).
  return !(cameraSwitch->GetFloat() >= 1.0f);
}

// The fields are re-read from the links on every call before anything is applied. Projection is
// set only when applying, but fog and view are visited either way: fog is switched off and the
// camera matrix is still captured. The frustum planes are recomputed last, after view and
// projection.
void Hux_DX8_CameraChannel::CallChannel() {
  if (graphicsDevice == nullptr) return;
  const bool apply = GetApplyFlag();
  if (graphicsDevice->GetDirect3dDevice() == nullptr) return;
  UpdateCameraInfo();
  ApplyFog(apply);
  if (apply) ApplyProjection();
  ApplyView(apply);
  graphicsDevice->CalcFrustumPlanes();
}

void Hux_DX8_CameraChannel::ApplyFog(bool apply) {
  // When not applying, fog is switched off, not left as it was.
  const bool fog = useFog && apply;
  graphicsDevice->SetRenderState(D3DRS_FOGENABLE, fog ? 1 : 0);
  if (!fog) return;
  switch (fogMode) {
    case 0: graphicsDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR); break;
    case 1: graphicsDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP); break;
    case 2: graphicsDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2); break;
    default: break;  // an unknown mode keeps the table mode
  }
  graphicsDevice->SetRenderState(D3DRS_FOGSTART, FloatBits(fogStart));
  graphicsDevice->SetRenderState(D3DRS_FOGEND, FloatBits(fogEnd));
  graphicsDevice->SetRenderState(D3DRS_FOGDENSITY, FloatBits(fogDensity));
  graphicsDevice->SetRenderState(D3DRS_FOGCOLOR, fogColor);
}

// There are three cases, chosen by the child at the projection link. With none, the default planes
// are used with the current zoomFactor. A projection settings channel supplies near, far and zoom,
// and its zoom stays in zoomFactor until the next UpdateCameraInfo. A matrix channel is set as is,
// and any other child leaves the device's projection unchanged.
void Hux_DX8_CameraChannel::ApplyProjection() {
  Zyl_Channel* child = GetChildFromLinkPosition(cameraLinkProjection, 0);
  if (child == nullptr) {
    graphicsDevice->SetProjectionMatrix(defaultNearPlane, defaultFarPlane, projectionScale, zoomFactor);
    return;
  }
  auto* settings = AsChannelOfType<Hux_ProjectionSettingsChannel>(child, projectionSettingsGuid);
  if (settings != nullptr) {
    const float nearPlane = settings->GetNearPlane();
    const float farPlane = settings->GetFarPlane();
    const float zoom = settings->GetZoom();
    graphicsDevice->SetProjectionMatrix(nearPlane, farPlane, projectionScale, zoom);
    zoomFactor = zoom;
    return;
  }
  if (Hux_MatrixChannel* matrix = AsMatrixChannel(child)) {
    D3DXMATRIX projection = matrix->GetMatrix();
    graphicsDevice->SetProjectionMatrix(projection);
  }
}

void Hux_DX8_CameraChannel::ApplyView(bool apply) {
  // The linked matrix is copied even when not applying, so cameraMatrix stays current. With no
  // matrix child, the last matrix, identity at first, is kept.
  if (Hux_MatrixChannel* matrix = AsMatrixChannel(GetChildFromLinkPosition(cameraLinkMatrix, 0))) {
    cameraMatrix = matrix->GetMatrix();
  }
  if (!apply) return;
  D3DXMATRIX view;
  // A singular camera matrix has no view: the device keeps the last one.
  if (D3DXMatrixInverse(&view, nullptr, &cameraMatrix) == nullptr) return;
  graphicsDevice->GetDirect3dDevice()->SetTransform(D3DTS_VIEW, &view);
}
