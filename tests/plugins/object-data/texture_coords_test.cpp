// Texture coordinate generators on a unit box centred at the origin.
#include <cmath>
#include <vector>

#include "object_data_fixture.h"

namespace {

class TextureCoordsTest : public ObjectDataTest {
 protected:
  // The eight corners in bit order (x, then y, then z), every normal `normal`, set 0
  // allocated.
  Hux_DX8_ObjectDataChannel& Box(D3DXVECTOR3 normal) {
    // A unit box gives every generator known extents of -0.5 to 0.5 on each axis.
    Hux_DX8_ObjectDataChannel& object = MakeObject();
    object.SetVertexCount(8);
    for (int i = 0; i < 8; ++i) {
      object.SetVertexPosition(Corner(i), i);
      object.SetVertexNormal(normal, i);
      // Set 0 is filled with zero pairs so that the generators have an array to write into.
      object.SetVertexTUCoord(0, D3DXVECTOR2(0.0f, 0.0f), i);
    }
    return object;
  }
  // Bit 0 selects x, bit 1 y and bit 2 z. For example, 5 gives (0.5, -0.5, 0.5).
  static D3DXVECTOR3 Corner(int i) {
    return D3DXVECTOR3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
  }
  // The inverse of Corner: (0.5, -0.5, 0.5) gives 1 | 4 = 5.
  static int CornerIndex(float x, float y, float z) {
    return (x > 0 ? 1 : 0) | (y > 0 ? 2 : 0) | (z > 0 ? 4 : 0);
  }
};

struct MappingCase {
  const char* name;
  int mapping;
  D3DXVECTOR3 normal;
  D3DXVECTOR3 corner;
  float u, v;
};

TEST_F(TextureCoordsTest, GeneratorValues) {
  const D3DXVECTOR3 px(1, 0, 0), nx(-1, 0, 0), pz(0, 0, 1);
  // In the planar z cases, u is 0 at x -0.5 and 1 at x 0.5, while v is 0 at y 0.5 and 1 at y -0.5.
  // The sphere cases differ only in the normal.
  const MappingCase cases[] = {
      {"planar z, top left", 2, pz, {-0.5f, 0.5f, -0.5f}, 0.0f, 0.0f},
      {"planar z, bottom right", 2, pz, {0.5f, -0.5f, 0.5f}, 1.0f, 1.0f},
      {"planar x", 0, pz, {0.5f, 0.5f, -0.5f}, 0.0f, 0.0f},
      {"planar x, far bottom", 0, pz, {0.5f, -0.5f, 0.5f}, 1.0f, 1.0f},
      {"planar y", 1, pz, {-0.5f, 0.5f, 0.5f}, 0.0f, 0.0f},
      {"cubic per vertex, x facing", 3, px, {0.5f, 0.5f, -0.5f}, 0.0f, -1.0f},
      {"cubic per vertex, z facing", 3, pz, {0.5f, 0.5f, -0.5f}, 1.0f, -1.0f},
      {"sphere, +z", 4, pz, {0.5f, 0.5f, 0.5f}, 0.25f, 0.5f},
      {"sphere, -x", 4, nx, {0.5f, 0.5f, 0.5f}, 0.5f, 0.5f},
      {"sphere, +x", 4, px, {0.5f, 0.5f, 0.5f}, 1.0f, 0.5f},
      {"cylinder, top", 5, pz, {0.5f, 0.5f, 0.5f}, 0.25f, 0.0f},
      {"cylinder, bottom", 5, pz, {0.5f, -0.5f, 0.5f}, 0.25f, 1.0f},
      // The first three corners span the xy plane: the whole mesh is projected along z.
      {"cubic whole mesh", 6, px, {-0.5f, 0.5f, 0.5f}, 0.0f, 0.0f},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh box for each case, so one generator's output cannot feed the next.
    Hux_DX8_ObjectDataChannel& object = Box(c.normal);
    object.MapTexture(0, c.mapping, true);
    EXPECT_EQ(object.GetTextureMapping(0), c.mapping);
    D3DXVECTOR2 uv = object.GetVertexTUV(0, CornerIndex(c.corner.x, c.corner.y, c.corner.z));
    EXPECT_NEAR(uv.x, c.u, 1e-5f);
    EXPECT_NEAR(uv.y, c.v, 1e-5f);
  }
}

TEST_F(TextureCoordsTest, CalculateTextureCoordsIsRepeatableForGenerators) {
  const VertTUVOffset offset{0.0f, 0.0f, 0.25f, -0.5f, 2.0f, 3.0f};
  for (int mapping = 0; mapping <= 7; ++mapping) {
    SCOPED_TRACE(testing::Message() << "mapping " << mapping);
    // The normal has length 1, since 0.36 + 0.2304 + 0.4096 = 1.
    Hux_DX8_ObjectDataChannel& object = Box(D3DXVECTOR3(0.6f, 0.48f, 0.64f));
    for (int i = 0; i < 8; ++i) object.SetVertexTUCoord(0, D3DXVECTOR2(0.5f, 0.25f), i);
    object.MapTexture(0, mapping, false);
    // Mappings 0 to 6 recompute the pairs from the mesh, so applying the offset again must give
    // the same values. Mapping 7 reworks the stored pairs, so repeated calls drift.
    object.SetTUVOffSet(0, offset);  // applies the offset once
    std::vector<D3DXVECTOR2> once;
    for (int i = 0; i < 8; ++i) once.push_back(object.GetVertexTUV(0, i));
    // Records the third offset field, 0.25, as the applied U offset.
    EXPECT_EQ(object.GetTUVOffSet(0).appliedOffsetU, 0.25f);
    object.CalculateTextureCoords(0);
    object.CalculateTextureCoords(0);
    for (int i = 0; i < 8; ++i) {
      D3DXVECTOR2 again = object.GetVertexTUV(0, i);
      if (mapping < 7) {
        EXPECT_EQ(again.x, once[i].x);
        EXPECT_EQ(again.y, once[i].y);
      } else {
        // Without a generator each call scales and offsets the current pairs again.
        EXPECT_NE(again.x, once[i].x);
      }
    }
  }
  Hux_DX8_ObjectDataChannel& object = Box(D3DXVECTOR3(1, 0, 0));
  // 32 bytes: a 12-byte position, a 12-byte normal and one 8-byte pair for set 0.
  EXPECT_TRUE(object.CreateVertexBuffer());
  EXPECT_EQ(object.GetVertexSize(), 12u + 12u + 8u);
}

TEST_F(TextureCoordsTest, UnknownMappingAndSetsLeaveCoordinatesAlone) {
  Hux_DX8_ObjectDataChannel& object = Box(D3DXVECTOR3(1, 0, 0));
  object.SetVertexTUCoord(0, D3DXVECTOR2(0.125f, 0.5f), 3);
  // Mapping 9 is stored, but the pairs stay as they were and no buffers are built.
  object.MapTexture(0, 9, false);
  EXPECT_EQ(object.GetTextureMapping(0), 9);
  EXPECT_EQ(object.GetVertexTUV(0, 3).x, 0.125f);
  EXPECT_EQ(object.GetFVFlags(), 0u);  // no buffers were built
  // Set 3 is out of range. Its mapping reads -1, and set 5 reads a default offset with a scale of
  // 1.
  EXPECT_EQ(object.GetTextureMapping(3), -1);
  EXPECT_EQ(object.GetTUVOffSet(5).scaleU, 1.0f);
}

TEST_F(TextureCoordsTest, NormalizeRescalesToUnitRange) {
  Hux_DX8_ObjectDataChannel& object = Box(D3DXVECTOR3(1, 0, 0));
  // u runs from 2 to 9 and v is 7 everywhere.
  for (int i = 0; i < 8; ++i) object.SetVertexTUCoord(0, D3DXVECTOR2(2.0f + i, 7.0f), i);
  object.NormalizeTexture(0);
  // Each u becomes (u - 2) / 7, so vertex 0 gives 0 and vertex 7 gives 1. v has no range, so it is
  // left unchanged.
  EXPECT_FLOAT_EQ(object.GetVertexTUV(0, 0).x, 0.0f);
  EXPECT_FLOAT_EQ(object.GetVertexTUV(0, 7).x, 1.0f);
  EXPECT_EQ(object.GetVertexTUV(0, 4).y, 7.0f);  // equal values stay
  // Normalizing rebuilds the buffers, so the flags are no longer zero.
  EXPECT_NE(object.GetFVFlags(), 0u);            // buffers rebuilt
}

TEST_F(TextureCoordsTest, FlatMeshGetsFiniteCoordinates) {
  // A square in the plane z = 0: every generator divides by its extents.
  Hux_DX8_ObjectDataChannel& object = MakeObject();
  object.SetVertexCount(4);
  for (int i = 0; i < 4; ++i) {
    object.SetVertexPosition(D3DXVECTOR3((i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, 0.0f), i);
    object.SetVertexNormal(D3DXVECTOR3(0, 0, -1), i);
    object.SetVertexTUCoord(0, D3DXVECTOR2(0.0f, 0.0f), i);
  }
  for (int mapping = 0; mapping <= 6; ++mapping) {
    SCOPED_TRACE(testing::Message() << "mapping " << mapping);
    // The z extent is zero, so each generator must avoid a zero division that would give infinity
    // or NaN.
    object.MapTexture(0, mapping, true);
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(std::isfinite(object.GetVertexTUV(0, i).x));
      EXPECT_TRUE(std::isfinite(object.GetVertexTUV(0, i).y));
    }
  }
  object.MapTexture(0, 0, true);  // along x: u from z (flat), v from y
  // With no z extent, u takes 0.5. Vertex 3 sits at y = 1, the top of the square, so v is 0.
  EXPECT_EQ(object.GetVertexTUV(0, 3).x, 0.5f);
  EXPECT_FLOAT_EQ(object.GetVertexTUV(0, 3).y, 0.0f);
}

TEST_F(TextureCoordsTest, WholeMeshCubicNeedsThreeVertices) {
  Hux_DX8_ObjectDataChannel& object = MakeObject();
  object.SetVertexCount(2);
  for (int i = 0; i < 2; ++i) {
    object.SetVertexPosition(D3DXVECTOR3(1.0f * i, 2.0f * i, 3.0f * i), i);
    object.SetVertexNormal(D3DXVECTOR3(0, 1, 0), i);
    object.SetVertexTUCoord(0, D3DXVECTOR2(9.0f, 9.0f), i);
  }
  // With only two vertices the whole-mesh projection cannot run, so the stored pairs of 9 stay
  // untouched.
  object.CubicTexture(0, true);
  EXPECT_EQ(object.GetVertexTUV(0, 1).x, 9.0f);
}

}  // namespace
