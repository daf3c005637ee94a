// The object's culling box: the union of its surfaces' mesh boxes in object space, and
// that box carried into the world by the object matrix.
#include <algorithm>

#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_object_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// Exact comparison: a matrix off by rounding takes the eight-corner path, which gives the same
// box.
bool IsIdentity(const D3DXMATRIX& m) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    }
  }
  return true;
}

D3DXVECTOR3 Minimum(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

D3DXVECTOR3 Maximum(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

}  // namespace

// Unions the boxes of surface children whose first child is object data and skips every other
// child. When no surface qualifies, the local box and localBoxValid keep their previous values;
// the flag is never cleared here.
void Hux_DX8_ObjectChannel::CalculateCulling() {
  bool first = true;
  const int count = GetChildCount();
  for (int i = firstSurfaceChild; i < count; ++i) {
    Zyl_Channel* surface = GetChild(i);
    if (!IsBasedOn(surface, surfaceChannelGuid)) continue;
    Zyl_Channel* meshChild = surface->GetChild(0);
    if (!IsBasedOn(meshChild, objectDataGuid)) continue;
    auto* mesh = static_cast<Hux_DX8_ObjectDataChannel*>(meshChild);
    const D3DXVECTOR3 meshMin = mesh->GetBoundingBoxMin();
    const D3DXVECTOR3 meshMax = mesh->GetBoundingBoxMax();
    if (first) {
      localMin = meshMin;
      localMax = meshMax;
      first = false;
    } else {
      localMin = Minimum(localMin, meshMin);
      localMax = Maximum(localMax, meshMax);
    }
    localBoxValid = true;
  }
}

// Transforms all eight corners and bounds them, so a rotated object gets a larger box that still
// holds it. Bits 1, 2 and 4 pick max x, y and z: corner 5 is (max x, min y, max z).
void Hux_DX8_ObjectChannel::DoTransFormMinMax(D3DXMATRIX matrix) {
  if (IsIdentity(matrix)) {
    worldMin = localMin;
    worldMax = localMax;
    return;
  }
  for (int corner = 0; corner < 8; ++corner) {
    const D3DXVECTOR3 local((corner & 1) ? localMax.x : localMin.x, (corner & 2) ? localMax.y : localMin.y,
                            (corner & 4) ? localMax.z : localMin.z);
    D3DXVECTOR3 world;
    D3DXVec3TransformCoord(&world, &local, &matrix);
    // Corner 0 seeds the bounds, so stale world values never take part.
    worldMin = corner == 0 ? world : Minimum(worldMin, world);
    worldMax = corner == 0 ? world : Maximum(worldMax, world);
  }
}

bool Hux_DX8_ObjectChannel::GetIfObjectIsVisible() {
  // The world box is current only while full culling is on or after GetBoundingBoxMinMax.
  GetObjectMatrix();
  if (graphicsDevice == nullptr) return false;
  return graphicsDevice->CheckAABBVisible(worldMin, worldMax);
}

void Hux_DX8_ObjectChannel::GetLocalBoundingBoxMinMax(D3DXVECTOR3* min, D3DXVECTOR3* max) {
  if (!localBoxValid) CalculateCulling();
  // When no surface gives a box, the outputs stay untouched.
  if (!localBoxValid) return;
  if (min != nullptr) *min = localMin;
  if (max != nullptr) *max = localMax;
}

void Hux_DX8_ObjectChannel::GetBoundingBoxMinMax(D3DXVECTOR3* min, D3DXVECTOR3* max) {
  if (!localBoxValid) CalculateCulling();
  // Transforms even when the local box is still invalid, using whatever it holds.
  DoTransFormMinMax(GetObjectMatrix());
  if (min != nullptr) *min = worldMin;
  if (max != nullptr) *max = worldMax;
}
