// The depth sort render channel: camera, lights around the object passes, and the objects
// ordered by the distance of their origins from the camera.
#include <cmath>
#include <iterator>
#include <vector>

#include "hux_dx8_camera_channel.h"
#include "hux_dx8_depth_sort_render.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_light_instance_channel.h"
#include "hux_dx8_object_channel.h"
#include "sdk/link_table.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

constexpr LinkDeclaration linkTable[] = {
    {"Camera to Use", "DX8 Camera", cameraGuid, 0, 0, 0},
    {"Objects", "DX8 3D Object", objectGuid, -1, 0, 0},
    {"Lights", "DX8 Light", lightGuid, -1, 0, 0},
    {"Object Culling Distance", "Value", floatValueGuid, 3, 0, 0},
};
static_assert(std::size(linkTable) == depthSortLinkCount);

struct DrawRecord {
  int slot;
  float distance;
};

}  // namespace

Hux_DX8_DepthSortRender::Hux_DX8_DepthSortRender() {
  DeclareLinks(*this, linkTable);
  SetChannelName("DX8 DepthSortRender");
}

Hux_DX8_DepthSortRender::~Hux_DX8_DepthSortRender() = default;

void Hux_DX8_DepthSortRender::RenderObjects() {
  if (graphicsDevice == nullptr || runtimeFunctionType == renderNothing) return;
  if (runtimeFunctionType == renderCameraAndObjects || runtimeFunctionType == renderCameraOnly) {
    Zyl_Channel* camera = GetChildFromLinkPosition(depthSortLinkCamera, 0);
    if (IsBasedOn(camera, cameraGuid)) camera->CallChannel();
  }
  if (runtimeFunctionType != renderCameraAndObjects && runtimeFunctionType != renderObjectsOnly) return;

  auto forEachLight = [this](bool enable) {
    const int count = GetChildLinkPositionCount(depthSortLinkLights);
    for (int k = 0; k < count; ++k) {
      Zyl_Channel* child = GetChildFromLinkPosition(depthSortLinkLights, k);
      if (!IsBasedOn(child, lightGuid)) continue;
      auto* light = static_cast<Hux_DX8_LightInstanceChannel*>(child);
      if (enable) {
        light->EnableLight();
      } else {
        light->DisableLight();
      }
    }
  };
  forEachLight(true);
  DoRenderWithSort();
  forEachLight(false);
}

void Hux_DX8_DepthSortRender::DoRenderWithSort() {
  // Callable on its own (derived render channels, tools): without a device channel there is
  // no camera position to measure from and nothing to draw with.
  if (graphicsDevice == nullptr) return;
  const int n = GetChildLinkPositionCount(depthSortLinkObjects);
  const float culling = ReadFloatChild(GetChildFromLinkPosition(depthSortLinkCullingDistance, 0), 0.0f);
  D3DXMATRIX view = graphicsDevice->GetCameraMatrix();
  D3DXMATRIX cameraWorld;
  // A singular view has no camera position: measure from the origin.
  if (D3DXMatrixInverse(&cameraWorld, nullptr, &view) == nullptr) D3DXMatrixIdentity(&cameraWorld);
  const D3DXVECTOR3 camera(cameraWorld._41, cameraWorld._42, cameraWorld._43);
  if (n <= 0) return;

  auto objectAt = [this](int slot) -> Hux_DX8_ObjectChannel* {
    Zyl_Channel* child = GetChildFromLinkPosition(depthSortLinkObjects, slot);
    return IsBasedOn(child, objectGuid) ? static_cast<Hux_DX8_ObjectChannel*>(child) : nullptr;
  };

  // Farthest first; an object goes before the first strictly nearer one, so equal
  // distances keep their slot order.
  std::vector<DrawRecord> table;
  table.reserve(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    Hux_DX8_ObjectChannel* object = objectAt(j);
    if (object == nullptr) continue;
    const D3DXMATRIX m = object->GetObjectMatrix();
    const D3DXVECTOR3 offset(m._41 - camera.x, m._42 - camera.y, m._43 - camera.z);
    const float d = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    auto at = table.begin();
    while (at != table.end() && !(at->distance < d)) ++at;
    table.insert(at, DrawRecord{j, d});
  }

  auto pass = [&](bool transparent) {
    for (const DrawRecord& record : table) {
      Hux_DX8_ObjectChannel* object = objectAt(record.slot);
      if (object == nullptr) continue;
      if (culling > 0.0f && !(record.distance < culling)) continue;
      if (transparent) {
        object->DrawTransparentSurfaces();
      } else {
        object->DrawSurfaces();
      }
    }
  };
  graphicsDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  pass(false);
  graphicsDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  pass(true);
  graphicsDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}
