// The 3D object: its world matrix from object and offset matrices, movement tracking, its
// surfaces and culling box, and its saved record.
#include <gtest/gtest.h>

#include "hux_dx8_object_channel.h"
#include "hux_dx8_primitive.h"
#include "hux_dx8_surface_channel.h"
#include "runtime/engine_interface_ext.h"
#include "support/scene_fixture.h"

namespace {

// Builds a translation and returns it by value, so it can be passed straight to Matrix() or
// compared with MatricesNear.
D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

class ObjectTest : public SceneFixture {
 protected:
  // Creates an object channel through the fixture; every test asserts the result is not null
  // before using it.
  Hux_DX8_ObjectChannel* MakeObject() { return Make<Hux_DX8_ObjectChannel>(objectGuid); }
  // Raising the engine's tree count starts a new frame; the object recomputes its matrix and
  // movement only after this call.
  void NextFrame() { engine->extension->IncreaseTreeCount(); }
  // Returns a surface whose object-data child is a primitive of the given shape, with its mesh and
  // bounding box already built, so the object's culling box can be read without drawing; null if
  // either channel cannot be made.
  Hux_DX8_SurfaceChannel* MeshSurface(int shape) {
    auto* surface = Make<Hux_DX8_SurfaceChannel>(surfaceChannelGuid);
    auto* primitive = Make<Hux_DX8_Primitive>(primitiveGuid);
    if (surface == nullptr || primitive == nullptr) return nullptr;
    primitive->SetPrimitiveType(shape);
    primitive->CreateShape();
    primitive->CalculateBoundingBox();
    surface->SetChild(primitive, 0, surfaceLinkObjectData);
    return surface;
  }
};

TEST_F(ObjectTest, WorldMatrixIsOffsetThenObjectMatrix) {
  Hux_DX8_ObjectChannel* object = MakeObject();
  ASSERT_NE(object, nullptr);
  EXPECT_STREQ(object->GetChannelName(), "DX8 3D Object");
  // Only an offset is linked here, so after one frame the object matrix is still identity and no
  // orientation child exists.
  ASSERT_GE(object->SetChild(Matrix(Translation(1, 0, 0)), 0, objectLinkOffset), 0);
  NextFrame();
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_TRUE(MatricesNear(object->GetObjectMatrix(), identity));
  EXPECT_EQ(object->GetOrientation(), nullptr);
  EXPECT_NE(object->GetOffset(), nullptr);

  // A quarter turn about y: the offset (1, 0, 0) is carried to (0, 0, -1).
  const D3DXMATRIX turn(0, 0, -1, 0,  0, 1, 0, 0,  1, 0, 0, 0,  0, 0, 0, 1);
  ASSERT_GE(object->SetChild(Matrix(turn), 0, objectLinkMatrix), 0);
  NextFrame();
  // This is the offset applied before the turn: (1, 0, 0) times the turn gives (0, 0, -1), which
  // lands in the translation row.
  const D3DXMATRIX expected(0, 0, -1, 0,  0, 1, 0, 0,  1, 0, 0, 0,  0, 0, -1, 1);
  EXPECT_TRUE(MatricesNear(object->GetObjectMatrix(), expected));
}

TEST_F(ObjectTest, MovementIsTrackedOncePerFrame) {
  Hux_DX8_ObjectChannel* object = MakeObject();
  ASSERT_NE(object, nullptr);
  Hux_MatrixChannel* place = Matrix(Translation(2, 3, 4));
  ASSERT_GE(object->SetChild(place, 0, objectLinkMatrix), 0);
  NextFrame();
  // On the first tracked frame the delta is zero, so the first placement at (2, 3, 4) does not
  // count as movement.
  EXPECT_EQ(object->GetDeltaMovement(), D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(object->GetPosition(), D3DXVECTOR3(2, 3, 4));

  place->SetMatrix(Translation(5, 3, 4));
  EXPECT_EQ(object->GetDeltaMovement(), D3DXVECTOR3(0, 0, 0));  // same frame: no recomputation
  NextFrame();
  // One frame later the delta is the change of translation: 5 - 2 = 3 in x.
  EXPECT_EQ(object->GetDeltaMovement(), D3DXVECTOR3(3, 0, 0));
  EXPECT_EQ(object->GetPosition(), D3DXVECTOR3(2, 3, 4));  // before this frame's movement
  object->SetDeltaMovement(D3DXVECTOR3(1, 0, 0));
  // The position is the current translation minus the stored delta: 5 - 3 = 2 before the override,
  // 5 - 1 = 4 after it.
  EXPECT_EQ(object->GetPosition(), D3DXVECTOR3(4, 3, 4));

  // Drawing without surfaces still tracks, draws nothing and reports nothing.
  place->SetMatrix(Translation(5, 3, 10));
  NextFrame();
  // The message count is taken before drawing so the check below shows that CallChannel reported
  // nothing.
  const size_t before = capture->messages.size();
  object->CallChannel();
  // CallChannel evaluates the moved matrix: 10 - 4 = 6 in z.
  EXPECT_EQ(object->GetDeltaMovement(), D3DXVECTOR3(0, 0, 6));
  EXPECT_EQ(capture->messages.size(), before);
  // The world transform is still set to the object matrix even though no surface is drawn.
  EXPECT_TRUE(MatricesNear(Transform(D3DTS_WORLD), Translation(5, 3, 10)));
}

TEST_F(ObjectTest, SurfacesAndTheCullingBox) {
  Hux_DX8_ObjectChannel* object = MakeObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetSurfaceCount(), 0);
  D3DXVECTOR3 min(7, 7, 7), max(7, 7, 7);
  object->GetLocalBoundingBoxMinMax(&min, &max);
  EXPECT_EQ(min, D3DXVECTOR3(7, 7, 7));  // no mesh: nothing written

  Hux_DX8_SurfaceChannel* box = MeshSurface(primitiveBox);
  Hux_DX8_SurfaceChannel* torus = MeshSurface(primitiveTorus);
  auto* empty = Make<Hux_DX8_SurfaceChannel>(surfaceChannelGuid);
  ASSERT_TRUE(box && torus && empty);
  // Index -1 appends, so the surfaces keep this order, as Getsurface(1) returning the torus shows.
  for (auto* surface : {box, torus, empty}) ASSERT_GE(object->SetChild(surface, -1, objectLinkSurfaces), 0);
  EXPECT_EQ(object->GetSurfaceCount(), 3);
  EXPECT_EQ(object->Getsurface(1), torus);

  // The casts confirm each surface's object data is an object-data channel; a null result fails
  // the assertion below.
  auto* boxMesh = dynamic_cast<Hux_DX8_ObjectDataChannel*>(box->GetObjectData());
  auto* torusMesh = dynamic_cast<Hux_DX8_ObjectDataChannel*>(torus->GetObjectData());
  ASSERT_TRUE(boxMesh && torusMesh);
  const D3DXVECTOR3 a = boxMesh->GetBoundingBoxMin(), b = boxMesh->GetBoundingBoxMax();
  const D3DXVECTOR3 c = torusMesh->GetBoundingBoxMin(), d = torusMesh->GetBoundingBoxMax();
  // The union is neither of the two boxes.
  ASSERT_TRUE(a.x != c.x || a.y != c.y || a.z != c.z) << a.x << " " << c.x;
  object->GetLocalBoundingBoxMinMax(&min, &max);
  // The local box is the per-component union: the smaller minimum and the larger maximum on each
  // axis.
  EXPECT_EQ(min, D3DXVECTOR3(std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)));
  EXPECT_EQ(max, D3DXVECTOR3(std::max(b.x, d.x), std::max(b.y, d.y), std::max(b.z, d.z)));

  // A quarter turn about y and a move: world x is local z, world z is minus local x.
  const D3DXMATRIX turn(0, 0, -1, 0,  0, 1, 0, 0,  1, 0, 0, 0,  10, 0, 0, 1);
  ASSERT_GE(object->SetChild(Matrix(turn), 0, objectLinkMatrix), 0);
  NextFrame();
  D3DXVECTOR3 worldMin, worldMax;
  object->GetBoundingBoxMinMax(&worldMin, &worldMax);
  // Under this matrix a local point (x, y, z) goes to (z + 10, y, -x), so world x spans 10 + min.z
  // to 10 + max.z and world z spans -max.x to -min.x.
  EXPECT_NEAR(worldMin.x, 10 + min.z, 1e-5f);
  EXPECT_NEAR(worldMax.x, 10 + max.z, 1e-5f);
  EXPECT_NEAR(worldMin.y, min.y, 1e-5f);
  EXPECT_NEAR(worldMin.z, -max.x, 1e-5f);
  EXPECT_NEAR(worldMax.z, -min.x, 1e-5f);

  // Whole-object culling against an orthographic view of 8 x 6 units about the origin.
  UseOrthoView(8.0f, 6.0f);
  object->SetUseFullObjectCulling(true);
  // The object sits about x = 10, outside the view's half-width of 4 units, so it is reported
  // hidden.
  EXPECT_FALSE(object->GetIfObjectIsVisible());
  NextFrame();
  object->RemoveChild(0);
  // A plain move to z = 5 puts the object at the view's centre, in front of the camera.
  ASSERT_GE(object->SetChild(Matrix(Translation(0, 0, 5)), 0, objectLinkMatrix), 0);
  NextFrame();
  EXPECT_TRUE(object->GetIfObjectIsVisible());
}

TEST_F(ObjectTest, RecordRoundTripAndDamagedBlocks) {
  Hux_DX8_ObjectChannel* object = MakeObject();
  ASSERT_NE(object, nullptr);
  Hux_DX8_SurfaceChannel* box = MeshSurface(primitiveBox);
  ASSERT_NE(box, nullptr);
  ASSERT_GE(object->SetChild(box, -1, objectLinkSurfaces), 0);
  object->SetUseFullObjectCulling(true);
  const std::vector<char> saved = SaveRecord(*object);
  ASSERT_FALSE(saved.empty());
  Hux_DX8_ObjectChannel* copy = MakeObject();
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(LoadRecord(*copy, saved));
  EXPECT_TRUE(copy->GetUseFullObjectCulling());
  // Saving the loaded copy yields the same bytes, so every saved setting survives the round trip.
  EXPECT_EQ(SaveRecord(*copy), saved);

  struct Damaged {
    const char* tag;
    unsigned long size;
  };
  // Each case writes one block with this tag at this size, and the load is expected to fail.
  for (const Damaged& d : {Damaged{"OBUC", 4}, Damaged{"OBMI", 8}, Damaged{"OBMA", 16}}) {
    Hux_DX8_ObjectChannel* target = MakeObject();
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(LoadRecord(*target, RecordWithBlock(*target, d.tag, d.size))) << d.tag;
  }
}

}  // namespace
