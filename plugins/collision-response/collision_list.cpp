// Gathering the triangles near the motion: a box around the movement position (twice the
// displacement plus the radii) brought into each 3D object's space, whole meshes and then
// triangles tested against it, the triangles kept in world space.
#include <cstdint>

#include "hux_dx8_collision_response.h"
#include "hux_dx8_object_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

constexpr int triangleList = 4;  // D3DPT_TRIANGLELIST

bool IsIdentity(const D3DXMATRIX& m) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    }
  }
  return true;
}

bool BoxesMeet(const D3DXVECTOR3& aMin, const D3DXVECTOR3& aMax, const D3DXVECTOR3& bMin,
               const D3DXVECTOR3& bMax) {
  return !(aMin.x > bMax.x || aMin.y > bMax.y || aMin.z > bMax.z || aMax.x < bMin.x || aMax.y < bMin.y ||
           aMax.z < bMin.z);
}

// The box of the eight corners of (min, max) transformed by m.
void TransformBox(const D3DXMATRIX& m, D3DXVECTOR3& min, D3DXVECTOR3& max) {
  D3DXVECTOR3 lo, hi;
  for (int i = 0; i < 8; ++i) {
    const D3DXVECTOR3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &corner, &m);
    if (i == 0) {
      lo = hi = p;
    } else {
      D3DXVec3Minimize(&lo, &lo, &p);
      D3DXVec3Maximize(&hi, &hi, &p);
    }
  }
  min = lo;
  max = hi;
}

}  // namespace

void Hux_DX8_CollisionResponce::QueryBox(D3DXVECTOR3& min, D3DXVECTOR3& max) {
  const float e = sweepReach * D3DXVec3Length(&movement);
  D3DXVECTOR3 size = radius;
  AbsVec(size);  // the sweep uses the sizes of the radii
  const D3DXVECTOR3 reach(e + size.x, e + size.y, e + size.z);
  min = movementPosition - reach;
  max = movementPosition + reach;
}

void Hux_DX8_CollisionResponce::CalculateSphereBounds() {
  QueryBox(queryMin, queryMax);
  if (!IsIdentity(objectMatrix)) {
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &objectMatrix) != nullptr) TransformBox(inverse, queryMin, queryMax);
  }
}

void Hux_DX8_CollisionResponce::CalculateCollisionList() {
  polygonList.clear();
  const int objects = GetChildLinkPositionCount(responseLinkObjects);
  for (int i = 0; i < objects; ++i) {
    Zyl_Channel* child = GetChildFromLinkPosition(responseLinkObjects, i);
    if (!IsBasedOn(child, objectGuid)) continue;
    auto* object = static_cast<Hux_DX8_ObjectChannel*>(child);
    const int surfaces = object->GetChildTypeCount(surfaceChannelGuid);
    objectMatrix = object->GetObjectMatrix();
    QueryBox(queryMin, queryMax);
    if (!IsIdentity(objectMatrix)) {
      D3DXMATRIX inverse;
      // A flattened object has no local space to search in.
      if (D3DXMatrixInverse(&inverse, nullptr, &objectMatrix) == nullptr) continue;
      TransformBox(inverse, queryMin, queryMax);
    }
    for (int j = 0; j < surfaces; ++j) {
      Zyl_Channel* surface = object->GetChildFromLinkGuid(surfaceChannelGuid, j);
      if (surface == nullptr) continue;
      Zyl_Channel* dataChild = surface->GetChild(0);
      if (!IsBasedOn(dataChild, objectDataGuid)) continue;
      auto* data = static_cast<Hux_DX8_ObjectDataChannel*>(dataChild);
      if (data->GetPolygonType() != triangleList) continue;
      if (!BoxesMeet(data->GetBoundingBoxMin(), data->GetBoundingBoxMax(), queryMin, queryMax)) continue;
      // Only whole triangles: a trailing one or two indices are never read.
      const int64_t indexCount = data->GetIndexCount();
      for (int64_t k = 0; k + 2 < indexCount; k += 3) {
        D3DXVECTOR3 v[3];
        for (int c = 0; c < 3; ++c) {
          v[c] = data->GetVertexPosition(data->GetIndexes(static_cast<unsigned long>(k + c)));
        }
        D3DXVECTOR3 lo = v[0], hi = v[0];
        for (int c = 1; c < 3; ++c) {
          D3DXVec3Minimize(&lo, &lo, &v[c]);
          D3DXVec3Maximize(&hi, &hi, &v[c]);
        }
        if (!BoxesMeet(lo, hi, queryMin, queryMax)) continue;
        D3DXVECTOR3 w[3];
        for (int c = 0; c < 3; ++c) D3DXVec3TransformCoord(&w[c], &v[c], &objectMatrix);
        polygonList.emplace_back(w[0], w[1], w[2]);
      }
    }
  }
}
