// The primitive channel as a staged plug-in: mesh sizes per shape, flip, the complexity
// child, the disc below 3 sides, the line strip, rebuilding, and the saved record.
#include <gtest/gtest.h>

#include "hux_dx8_primitive.h"
#include "hux_float_channel.h"
#include "hux_vector_channel.h"
#include "support/staged_engine.h"

namespace {

// Each helper makes a channel through the staged engine, sets its value only if creation
// succeeded, and returns null otherwise.
class PrimitiveTest : public StagedEngineTest {
 protected:
  Hux_DX8_Primitive* MakePrimitive(int type) {
    auto* primitive = Make<Hux_DX8_Primitive>(primitiveGuid);
    if (primitive != nullptr) primitive->SetPrimitiveType(type);
    return primitive;
  }
  Hux_FloatChannel* Float(float value) {
    auto* f = Make<Hux_FloatChannel>(floatValueGuid);
    if (f != nullptr) f->SetFloat(value);
    return f;
  }
  Hux_VectorChannel* Vector(float x, float y, float z) {
    auto* v = Make<Hux_VectorChannel>(vectorValueGuid);
    if (v != nullptr) v->SetVector(D3DXVECTOR3(x, y, z));
    return v;
  }
};

TEST_F(PrimitiveTest, ShapeSizesAtComplexity12) {
  struct Case {
    int type;
    int vertices;
    int indices;
  };
  // Sphere 24 slices x 12 stacks, cylinder and cone 12 x 3, torus 12 sides x 24 rings,
  // disc 12 sides.
  const Case cases[] = {
      {primitiveBox, 24, 36},       {primitivePlane, 4, 6},       {primitiveSphere, 266, 1584},
      {primitiveCylinder, 74, 288}, {primitiveCone, 74, 288},     {primitiveTorus, 288, 1728},
      {primitiveDisc, 13, 36},      {primitiveLineStrip, 0, 0},
  };
  // Torus: 12 sides times 24 rings gives 288 vertices, two triangles each, 576 triangles, 1728
  // indices. Sphere: 11 inner rings of 24 plus 2 poles gives 266 vertices. Disc: 12 rim vertices
  // plus a centre gives 13, with 12 triangles and 36 indices.
  for (const Case& c : cases) {
    Hux_DX8_Primitive* primitive = MakePrimitive(c.type);
    ASSERT_NE(primitive, nullptr);
    primitive->UpdateData();
    EXPECT_EQ(primitive->GetVertexCount(), c.vertices) << "type " << c.type;
    EXPECT_EQ(primitive->GetIndexCount(), c.indices) << "type " << c.type;
    // A build from a settled complexity leaves no rebuild pending.
    EXPECT_FALSE(primitive->CheckIfPrimitiveChange()) << "type " << c.type;
    // The line strip has no points here and so no mesh; the polygon and texture checks apply only
    // to the meshed shapes.
    if (c.vertices == 0) continue;
    EXPECT_EQ(primitive->GetPolygonType(), D3DPT_TRIANGLELIST);
    // Texture coordinate sets 0 and 1 are in use and set 2 is not.
    EXPECT_TRUE(primitive->GetVertexTUUse(0));
    EXPECT_TRUE(primitive->GetVertexTUUse(1));
    EXPECT_FALSE(primitive->GetVertexTUUse(2));
  }
}

// With no type set, a primitive builds a box.
TEST_F(PrimitiveTest, ANewPrimitiveIsAUnitBoxWithCubicCoordinates) {
  auto* box = Make<Hux_DX8_Primitive>(primitiveGuid);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetPrimitiveType(), primitiveBox);
  box->UpdateData();
  ASSERT_EQ(box->GetVertexCount(), 24);
  const D3DXVECTOR3 min = box->GetBoundingBoxMin(), max = box->GetBoundingBoxMax();
  // The box spans exactly one unit on every axis.
  EXPECT_FLOAT_EQ(max.x - min.x, 1.0f);
  EXPECT_FLOAT_EQ(max.y - min.y, 1.0f);
  EXPECT_FLOAT_EQ(max.z - min.z, 1.0f);
  bool set0Varies = false;
  // Set 0 carries coordinates that vary across the 24 vertices, while set 1 stays at zero for
  // every vertex.
  for (int i = 0; i < 24; ++i) {
    const D3DXVECTOR2 uv0 = box->GetVertexTUV(0, i), uv1 = box->GetVertexTUV(1, i);
    if (uv0.x != 0.0f || uv0.y != 0.0f) set0Varies = true;
    EXPECT_EQ(uv1.x, 0.0f);
    EXPECT_EQ(uv1.y, 0.0f);
  }
  EXPECT_TRUE(set0Varies);
}

TEST_F(PrimitiveTest, TheComplexityChildSetsTheSubdivision) {
  Hux_DX8_Primitive* sphere = MakePrimitive(primitiveSphere);
  Hux_FloatChannel* complexity = Float(6.0f);
  ASSERT_TRUE(sphere && complexity);
  // Index 0 on the complexity link supplies the subdivision count.
  sphere->SetChild(complexity, 0, Hux_DX8_Primitive::complexityLink);
  sphere->UpdateData();
  // Slices are twice the complexity: 6 stacks and 12 slices give 5 inner rings of 12 plus 2 poles,
  // 62 vertices.
  EXPECT_EQ(sphere->GetVertexCount(), 5 * 12 + 2);  // 12 slices, 6 stacks
  EXPECT_FALSE(sphere->CheckIfPrimitiveChange());

  // 12.5 builds with 12 but never matches it: rebuilt at every evaluation.
  complexity->SetFloat(12.5f);
  EXPECT_TRUE(sphere->CheckIfPrimitiveChange());
  sphere->UpdateData();
  EXPECT_EQ(sphere->GetVertexCount(), 266);
  // The pending change is still reported right after the rebuild, since 12.5 never equals the 12
  // that was built.
  EXPECT_TRUE(sphere->CheckIfPrimitiveChange());
  const unsigned long stamp = sphere->GetTimeStamp();
  sphere->UpdateData();
  // A rebuild with a change pending gives the primitive a new time stamp.
  EXPECT_NE(sphere->GetTimeStamp(), stamp);
}

TEST_F(PrimitiveTest, FlipTurnsTheSphereInsideOutButNotThePlane) {
  Hux_DX8_Primitive* plain = MakePrimitive(primitiveSphere);
  Hux_DX8_Primitive* flipped = MakePrimitive(primitiveSphere);
  ASSERT_TRUE(plain && flipped);
  flipped->SetPolygonFlip(true);
  plain->UpdateData();
  flipped->UpdateData();
  ASSERT_EQ(flipped->GetVertexCount(), plain->GetVertexCount());
  ASSERT_EQ(flipped->GetIndexCount(), plain->GetIndexCount());
  for (int i = 0; i < plain->GetVertexCount(); ++i) {
    const D3DXVECTOR3 n = plain->GetVertexNormals(i), f = flipped->GetVertexNormals(i);
    // Flip negates every normal exactly.
    EXPECT_EQ(f.x, -n.x);
    EXPECT_EQ(f.y, -n.y);
    EXPECT_EQ(f.z, -n.z);
  }
  const int count = plain->GetIndexCount();
  for (int i = 0; i < count; ++i) {
    // Flip reverses the whole index list, flipped[i] = plain[count - 1 - i], so each triangle's
    // winding is reversed.
    ASSERT_EQ(flipped->GetIndexes(i), plain->GetIndexes(count - 1 - i)) << i;
  }

  Hux_DX8_Primitive* plane = MakePrimitive(primitivePlane);
  ASSERT_NE(plane, nullptr);
  plane->SetPolygonFlip(true);
  plane->UpdateData();
  const unsigned short expected[6] = {0, 2, 3, 0, 1, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(plane->GetIndexes(i), expected[i]);
  // The flipped plane keeps this index order, while its first normal points along -z.
  EXPECT_EQ(plane->GetVertexNormals(0).z, -1.0f);
}

TEST_F(PrimitiveTest, ADiscBelowThreeSidesHasNoMeshAndDrawsNothing) {
  UseOrthoView(4.0f, 4.0f);
  // Complexity on a disc is its side count; 0, 1 and 2 are all below three sides.
  for (float sides : {0.0f, 1.0f, 2.0f}) {
    Hux_DX8_Primitive* disc = MakePrimitive(primitiveDisc);
    ASSERT_NE(disc, nullptr);
    disc->SetChild(Float(sides), 0, Hux_DX8_Primitive::complexityLink);
    const kelvane::test::Image frame = DrawFrame([&] { disc->CallChannel(); }, 0xFF0000FF);
    EXPECT_EQ(disc->GetVertexCount(), 0) << sides;
    EXPECT_TRUE(disc->CheckIfPrimitiveChange()) << sides;  // tried again next time
    // Every pixel must still be the blue clear colour; only the low 24 bits are compared, so alpha
    // is ignored.
    for (uint32_t pixel : frame.pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0x0000FFu) << sides;
  }
}

TEST_F(PrimitiveTest, ALineStripDrawsOneSegmentPerNeighbouringPair) {
  // 4 x 4 units on 96 x 64 pixels: x = (u + 2) * 24, y = (2 - v) * 16.
  UseOrthoView(4.0f, 4.0f);
  IDirect3DDevice8* d3d = device->GetDirect3dDevice();
  d3d->SetRenderState(D3DRS_LIGHTING, FALSE);  // lines in their unlit white
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, 0.0f, 0.0f, 5.0f);
  // The world transform places the strip 5 units in front of the camera.
  d3d->SetTransform(D3DTS_WORLD, &at);
  Hux_DX8_Primitive* line = MakePrimitive(primitiveLineStrip);
  ASSERT_NE(line, nullptr);
  // A single point has no neighbour to pair with.
  line->SetChild(Vector(-1.5f, 0.0f, 0.0f), -1, Hux_DX8_Primitive::informationLink);
  // Looks for any non-black pixel in the 3 x 3 block around a pixel, allowing a pixel of
  // rasterisation offset.
  auto covered = [](const kelvane::test::Image& frame, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if ((frame.at(x + dx, y + dy) & 0xFFFFFF) != 0) return true;
      }
    }
    return false;
  };
  const kelvane::test::Image one = DrawFrame([&] { line->CallChannel(); }, 0xFF000000);
  // One point draws no segment, so the frame stays black.
  for (uint32_t pixel : one.pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0u);

  // (-1.5, 0) -> (0, 1.5) -> (1.5, 0): two segments, nothing below the horizontal.
  line->SetChild(Vector(0.0f, 1.5f, 0.0f), -1, Hux_DX8_Primitive::informationLink);
  line->SetChild(Vector(1.5f, 0.0f, 0.0f), -1, Hux_DX8_Primitive::informationLink);
  const kelvane::test::Image three = DrawFrame([&] { line->CallChannel(); }, 0xFF000000);
  EXPECT_TRUE(covered(three, 30, 20));  // middle of the first segment, (-0.75, 0.75)
  EXPECT_TRUE(covered(three, 66, 20));  // middle of the second, (0.75, 0.75)
  // Pixel (48, 40) is u = 0, v = 2 - 40 / 16 = -0.5, below the horizontal through the end points.
  EXPECT_FALSE(covered(three, 48, 32 + 8));
  EXPECT_FALSE(covered(three, 48, 20));  // inside the angle, on neither segment
}

TEST_F(PrimitiveTest, ADeviceResetKeepsTheMeshAndItDrawsAgain) {
  IDirect3DDevice8* d3d = nullptr;
  // Unlit and untextured: the plane has no colours, so it is drawn white.
  auto unlitWhite = [&] {
    // The device pointer is fetched inside the lambda, so the setup after the reset uses the
    // device as it is then.
    d3d = device->GetDirect3dDevice();
    UseOrthoView(4.0f, 4.0f);
    d3d->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  };
  unlitWhite();
  Hux_DX8_Primitive* plane = MakePrimitive(primitivePlane);
  ASSERT_NE(plane, nullptr);
  auto draw = [&] {
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, 0.0f, 0.0f, 5.0f);
    d3d->SetTransform(D3DTS_WORLD, &at);
    plane->CallChannel();
  };
  // Pixel (48, 32) is the view's centre, u = 0 and v = 0, which the plane covers.
  EXPECT_EQ(DrawFrame(draw, 0xFF000000).at(48, 32) & 0xFFFFFF, 0xFFFFFFu);
  // The default-pool buffers must be released for the reset to succeed.
  ASSERT_TRUE(device->ResetDevice());
  unlitWhite();
  // The reset keeps the four-vertex mesh and does not mark it for a rebuild.
  EXPECT_EQ(plane->GetVertexCount(), 4);
  EXPECT_FALSE(plane->CheckIfPrimitiveChange());
  EXPECT_EQ(DrawFrame(draw, 0xFF000000).at(48, 32) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PrimitiveTest, SettingTheSameTypeStillRebuilds) {
  Hux_DX8_Primitive* box = MakePrimitive(primitiveBox);
  ASSERT_NE(box, nullptr);
  box->UpdateData();
  ASSERT_FALSE(box->CheckIfPrimitiveChange());
  const unsigned long stamp = box->GetTimeStamp();
  box->SetPrimitiveType(primitiveBox);
  // Setting the type flags a rebuild even when the type is unchanged.
  EXPECT_TRUE(box->CheckIfPrimitiveChange());
  box->UpdateData();
  EXPECT_NE(box->GetTimeStamp(), stamp);
  EXPECT_EQ(box->GetVertexCount(), 24);
  box->SetPolygonFlip(false);
  // Setting flip to the value it already has also flags a rebuild.
  EXPECT_TRUE(box->CheckIfPrimitiveChange());
}

TEST_F(PrimitiveTest, TheRecordKeepsTheSettingsAndLoadingRebuildsTheMesh) {
  Hux_DX8_Primitive* sphere = MakePrimitive(primitiveSphere);
  ASSERT_NE(sphere, nullptr);
  sphere->SetPolygonFlip(true);
  // Camera-space texture transform on coordinate set 1, which the loaded copy must keep.
  sphere->SetTextureTransform(1, Hux_DX8_ObjectDataChannel::transformCameraSpace);
  sphere->UpdateData();
  VertTUVOffset offset;
  offset.requestedOffsetU = 0.25f;
  offset.scaleV = 2.0f;
  // The offset on set 1 has only its requested U offset and V scale set.
  sphere->SetTUVOffSet(1, offset);
  const std::string file = folder.engine("primitive.cgr");
  // The whole channel group is saved to a file, then loaded under a new name.
  ASSERT_TRUE(group->SaveChannelGroup(file.c_str()));

  Zyl_ChannelGroup* loaded = engine->LoadChannelGroup(file.c_str(), "Loaded");
  ASSERT_NE(loaded, nullptr);
  auto* copy = FindIn<Hux_DX8_Primitive>(loaded);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPrimitiveType(), primitiveSphere);
  EXPECT_TRUE(copy->GetPolygonFlip());
  EXPECT_EQ(copy->GetTextureTransform(1), Hux_DX8_ObjectDataChannel::transformCameraSpace);
  EXPECT_EQ(copy->GetTUVOffSet(1).requestedOffsetU, 0.25f);
  EXPECT_EQ(copy->GetTUVOffSet(1).scaleV, 2.0f);
  // Texture mapping for set 0 is not set by the test and must match the original's.
  EXPECT_EQ(copy->GetTextureMapping(0), sphere->GetTextureMapping(0));
  // Built at once on load, from the settings alone.
  EXPECT_FALSE(copy->CheckIfPrimitiveChange());
  ASSERT_EQ(copy->GetVertexCount(), 266);
  // The first normal's z matches the flipped original, so the rebuilt mesh honours the loaded
  // flip.
  EXPECT_EQ(copy->GetVertexNormals(0).z, sphere->GetVertexNormals(0).z);
  EXPECT_TRUE(copy->GetVertexTUUse(1));
  EXPECT_FALSE(copy->GetVertexTUUse(2));
}

TEST_F(PrimitiveTest, ABlockOfTheWrongSizeFailsTheLoad) {
  struct Case {
    const char* tag;
    unsigned long size;
  };
  // Each pair is a tag and a block size that the loader rejects.
  const Case cases[] = {{"PRST", 3}, {"PRST", 8}, {"PRFP", 4}, {"PRT1", 20},
                        {"PRTM", 8}, {"POTT", 16}, {"PRUT", 0}};
  for (const Case& c : cases) {
    Hux_DX8_Primitive* primitive = MakePrimitive(primitiveSphere);
    ASSERT_NE(primitive, nullptr);
    EXPECT_FALSE(LoadRecord(*primitive, RecordWithBlock(*primitive, c.tag, c.size))) << c.tag << " " << c.size;
    // A failed load leaves the type as it was before loading.
    EXPECT_EQ(primitive->GetPrimitiveType(), primitiveSphere) << c.tag;
  }
  // Right-sized blocks load, and the mesh is built from them.
  Hux_DX8_Primitive* primitive = MakePrimitive(primitiveSphere);
  ASSERT_NE(primitive, nullptr);
  EXPECT_TRUE(LoadRecord(*primitive, RecordWithBlock(*primitive, "PRST", 4)));  // type 0: a box
  EXPECT_EQ(primitive->GetPrimitiveType(), primitiveBox);
  // The mesh is built from the loaded type: 24 vertices for a box.
  EXPECT_EQ(primitive->GetVertexCount(), 24);
}

}  // namespace
