// Scenes of 3D objects made of hand-given triangles, for the collision tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "hux_dx8_object_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "hux_dx8_surface_channel.h"
#include "support/matrix_channel_fixture.h"

struct Triangle {
  D3DXVECTOR3 a, b, c;
};

class CollisionScene : public SceneFixture {
 protected:
  // Object data holding the triangles as a list of their corners, one index per corner.
  Hux_DX8_ObjectDataChannel* Mesh(const std::vector<Triangle>& triangles, int polygonType = 4) {
    auto* data = Make<Hux_DX8_ObjectDataChannel>(objectDataGuid);
    if (data == nullptr) return nullptr;
    const int count = static_cast<int>(triangles.size()) * 3;
    data->SetVertexCount(count);
    data->SetIndexCount(count);
    for (int i = 0; i < count; ++i) {
      const Triangle& t = triangles[static_cast<size_t>(i / 3)];
      data->SetVertexPosition(i % 3 == 0 ? t.a : i % 3 == 1 ? t.b : t.c, i);
      data->SetIndex(static_cast<unsigned short>(i), i);
    }
    data->SetPolygonType(polygonType);
    data->CalculateBoundingBox();
    return data;
  }

  Hux_DX8_SurfaceChannel* SurfaceOf(Hux_DX8_ObjectDataChannel* data) {
    auto* surface = Make<Hux_DX8_SurfaceChannel>(surfaceChannelGuid);
    if (surface != nullptr && data != nullptr) surface->SetChild(data, 0, surfaceLinkObjectData);
    return surface;
  }

  // A 3D object with one surface per mesh, placed by `world` when given.
  Hux_DX8_ObjectChannel* Object(std::initializer_list<Hux_DX8_ObjectDataChannel*> meshes,
                                const D3DXMATRIX* world = nullptr) {
    auto* object = Make<Hux_DX8_ObjectChannel>(objectGuid);
    if (object == nullptr) return nullptr;
    for (Hux_DX8_ObjectDataChannel* mesh : meshes) object->SetChild(SurfaceOf(mesh), -1, objectLinkSurfaces);
    if (world != nullptr) object->SetChild(Matrix(*world), 0, objectLinkMatrix);
    return object;
  }

  // A square of two triangles in the plane y = height, from (x0, z0) to (x1, z1), facing +y.
  static std::vector<Triangle> Floor(float x0, float z0, float x1, float z1, float height) {
    const D3DXVECTOR3 a(x0, height, z0), b(x0, height, z1), c(x1, height, z1), d(x1, height, z0);
    return {{a, b, c}, {a, c, d}};
  }
};

inline D3DXMATRIX ScaleMove(float sx, float sy, float sz, float x = 0, float y = 0, float z = 0) {
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, sx, sy, sz);
  m._41 = x;
  m._42 = y;
  m._43 = z;
  return m;
}
