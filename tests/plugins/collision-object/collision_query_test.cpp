// The collision object's queries: segments, spheres and boxes on hand-made scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "collision_scene.h"
#include "hux_dx8_collision_object.h"

namespace {

// Counts which sphere path a query takes and with which radius.
class PathRecorder : public Hux_DX8_CollisionObject {
 public:
  bool GetIfSphereCollisionWithNode(D3DXVECTOR3* center, float radius, float radiusSquared,
                                    BSPTree* node) override {
    if (node == GetRootNode()) {
      ++localPath;
      rootRadius = radius;
    }
    return Hux_DX8_CollisionObject::GetIfSphereCollisionWithNode(center, radius, radiusSquared, node);
  }
  bool GetIfSphereCollisionWithNodeWithMatrix(D3DXVECTOR3* center, float radius, float radiusSquared,
                                              BSPTree* node, D3DXMATRIX* m) override {
    if (node == GetRootNode()) {
      ++movedPath;
      rootRadius = radius;
    }
    return Hux_DX8_CollisionObject::GetIfSphereCollisionWithNodeWithMatrix(center, radius, radiusSquared, node, m);
  }
  int localPath = 0;
  int movedPath = 0;
  float rootRadius = 0;
};

class CollisionQueryTest : public CollisionScene {
 protected:
  Hux_DX8_CollisionObject* Collider(Hux_DX8_ObjectChannel* object) {
    auto* collider = Make<Hux_DX8_CollisionObject>(collisionObjectGuid);
    if (collider != nullptr) collider->SetChild(object, 0, collisionObjectLinkObjects);
    return collider;
  }
};

TEST_F(CollisionQueryTest, SegmentHitsMissesAndStopsShort) {
  Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(Floor(-5, -5, 5, 5, 0))}));
  ASSERT_NE(collider, nullptr);
  struct Case {
    D3DXVECTOR3 start, dir;
    float distance;
  };
  const Case cases[] = {
      {{1, 2, 1}, {0, -3, 0}, 2},        // through the floor
      {{1, 2, 1}, {0, -2, 0}, 2},        // ends on it
      {{1, 2, 1}, {0, -1.999f, 0}, -1},  // just short
      {{6, 2, 1}, {0, -3, 0}, -1},       // beside it
      {{1, 2, 1}, {0, 3, 0}, -1},        // away from it
      {{-9, 1, 1}, {18, -2, 0}, std::sqrt(82.0f)},  // slanted, from outside the box
      {{1, 0, 1}, {0, -1, 0}, 0},        // starts on it
  };
  for (const Case& c : cases) {
    D3DXVECTOR3 hit(7, 7, 7), normal(7, 7, 7);
    for (bool nearest : {true, false}) {
      const float d = collider->GetRayCollision(c.start, c.dir, &hit, &normal, nearest);
      EXPECT_NEAR(d, c.distance, 1e-5f) << c.start.x << " " << c.dir.y;
      if (c.distance >= 0) {
        EXPECT_NEAR(hit.y, 0, 1e-6f);
        EXPECT_EQ(normal, D3DXVECTOR3(0, 1, 0));
      }
    }
  }
}

TEST_F(CollisionQueryTest, CullingIgnoresTheBackSide) {
  Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(Floor(-5, -5, 5, 5, 0))}));
  ASSERT_NE(collider, nullptr);
  const D3DXVECTOR3 above(0.5f, 1, -1.5f), below(0.5f, -1, -1.5f);
  EXPECT_FALSE(collider->GetUsePolygonCulling());
  EXPECT_FLOAT_EQ(collider->GetRayCollision(below, {0, 2, 0}, nullptr, nullptr, true), 1.0f);
  collider->SetUsePolygonCulling(true);
  EXPECT_EQ(collider->GetRayCollision(below, {0, 2, 0}, nullptr, nullptr, true), -1.0f);
  EXPECT_FLOAT_EQ(collider->GetRayCollision(above, {0, -2, 0}, nullptr, nullptr, true), 1.0f);
}

TEST_F(CollisionQueryTest, NearestAgainstFirstFound) {
  const std::vector<Triangle> low = Floor(-5, -5, 5, 5, 0), high = Floor(-5, -5, 5, 5, 1);
  for (bool lowFirst : {true, false}) {
    std::vector<Triangle> both = lowFirst ? low : high;
    const std::vector<Triangle>& second = lowFirst ? high : low;
    both.insert(both.end(), second.begin(), second.end());
    Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(both)}));
    ASSERT_NE(collider, nullptr);
    D3DXVECTOR3 hit;
    EXPECT_FLOAT_EQ(collider->GetRayCollision({0.5f, 3, -1.5f}, {0, -4, 0}, &hit, nullptr, true), 2.0f);
    EXPECT_EQ(hit.y, 1.0f);
    // One leaf: the first triangle in the list ends the search.
    EXPECT_FLOAT_EQ(collider->GetRayCollision({0.5f, 3, -1.5f}, {0, -4, 0}, &hit, nullptr, false),
                    lowFirst ? 3.0f : 2.0f);
  }
}

TEST_F(CollisionQueryTest, WorldAndLocalUnits) {
  const D3DXMATRIX world = ScaleMove(2, 2, 2, 10, 0, 0);
  Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(Floor(-5, -5, 5, 5, 0))}, &world));
  ASSERT_NE(collider, nullptr);
  NextFrame();
  EXPECT_TRUE(MatricesNear(collider->GetObjectWorld(), world));
  const D3DXVECTOR3 start(12, 4, -2), dir(0, -6, 0);
  D3DXVECTOR3 hit, normal;
  EXPECT_FLOAT_EQ(collider->GetRayCollision(start, dir, &hit, &normal, true), 4);
  EXPECT_TRUE(VectorNear(hit, D3DXVECTOR3(12, 0, -2)));
  EXPECT_EQ(normal, D3DXVECTOR3(0, 2, 0));  // transformed, not normalised again
  // Either pointer missing: the distance in the object's units.
  EXPECT_FLOAT_EQ(collider->GetRayCollision(start, dir, &hit, nullptr, true), 2);
  EXPECT_TRUE(VectorNear(hit, D3DXVECTOR3(12, 0, -2)));
  EXPECT_FLOAT_EQ(collider->GetRayCollision(start, dir, nullptr, &normal, false), 2);
  EXPECT_FLOAT_EQ(collider->GetRayCollision(start, dir, nullptr, nullptr, true), 2);
  // Inputs that are not numbers find nothing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(collider->GetRayCollision({nan, 4, 2}, dir, &hit, &normal, true), -1.0f);
  EXPECT_FALSE(collider->GetIfSphereCollision({12, nan, 2}, 5));
}

TEST_F(CollisionQueryTest, SegmentAgainstBox) {
  Hux_DX8_CollisionObject* collider = Collider(nullptr);
  ASSERT_NE(collider, nullptr);
  D3DXVECTOR3 lo(0, 0, 0), hi(1, 1, 1);
  struct Case {
    D3DXVECTOR3 start, dir;
    float length;
    bool meets;
  };
  const Case cases[] = {
      {{0.5f, 0.5f, 0.5f}, {5, 0, 0}, 0, true},     // inside: any direction, any length
      {{0.5f, 0.5f, 0.5f}, {0, 0, 0}, 0, true},
      {{-1, 0.5f, 0.5f}, {2, 0, 0}, 2, true},       // reaches the face x = 0
      {{-1, 0.5f, 0.5f}, {2, 0, 0}, 0.999f, false},  // stops short of it
      {{-1, 0.5f, 0.5f}, {-2, 0, 0}, 2, false},     // points away
      {{-1, 2, 0.5f}, {2, 0, 0}, 5, false},         // passes above
      {{-1, -1, 0.5f}, {2, 2, 0}, 3, true},         // through the edge corner region
      {{-1, 0.5f, 0.5f}, {0, 1, 0}, 9, false},      // parallel to the face, outside
      {{-1, 0.5f, 0.5f}, {-0.0f, 0, 0}, 9, false},  // minus zero: no step towards the face
  };
  for (Case c : cases) {
    EXPECT_EQ(collider->LinePieceAABB(&lo, &hi, &c.start, &c.dir, c.length), c.meets)
        << c.start.x << " " << c.start.y << " " << c.dir.x << " " << c.length;
  }
}

TEST_F(CollisionQueryTest, SphereTouchingIsNoCollision) {
  // Small exact numbers: the squared distance is exactly 1 on touching.
  Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(Floor(-1, -1, 1, 1, 0))}));
  ASSERT_NE(collider, nullptr);
  EXPECT_FALSE(collider->GetIfSphereCollision({0.5f, 1, -0.5f}, 1));
  EXPECT_TRUE(collider->GetIfSphereCollision({0.5f, 1, -0.5f}, 1.001f));
  EXPECT_FALSE(collider->GetIfSphereCollision({2.5f, 1, 0}, 1.5f));  // beyond the edge x = 1
  EXPECT_TRUE(collider->GetIfSphereCollision({1.5f, 0.5f, 0}, 1));   // past the edge, near it
  EXPECT_FALSE(collider->GetIfSphereCollision({2, 0, 0}, 1));        // touching the edge
  EXPECT_FLOAT_EQ(collider->Square(-3), 9);
}

TEST_F(CollisionQueryTest, UniformAndNonUniformScalePaths) {
  struct Case {
    D3DXMATRIX world;
    D3DXVECTOR3 center;
    float radius;
    bool local;
    float rootRadius;
    bool hits;
  };
  const Case cases[] = {
      {ScaleMove(2, 2, 2), {0, 1.5f, 0}, 1, true, 0.5f, false},
      {ScaleMove(2, 2, 2), {0, 1.5f, 0}, 2, true, 1, true},
      {ScaleMove(2, 1, 1), {0, 0.5f, 0}, 0.6f, false, 0.6f, true},
      {ScaleMove(2, 1, 1), {0, 0.5f, 0}, 0.4f, false, 0.4f, false},
      {ScaleMove(2, 1, 1), {10.3f, 0.5f, 0}, 0.7f, false, 0.7f, true},  // the floor reaches x = 10
      {ScaleMove(1, 1, 1.00005f), {0, 0.5f, 0}, 0.6f, true, 0.6f, true},  // within the tolerance
  };
  for (const Case& c : cases) {
    auto recorder = std::make_unique<PathRecorder>();
    recorder->SetChild(Object({Mesh(Floor(-5, -5, 5, 5, 0))}, &c.world), 0, collisionObjectLinkObjects);
    NextFrame();
    EXPECT_EQ(recorder->GetIfSphereCollision(c.center, c.radius), c.hits) << c.world._11 << " " << c.radius;
    EXPECT_EQ(recorder->localPath, c.local ? 1 : 0);
    EXPECT_EQ(recorder->movedPath, c.local ? 0 : 1);
    EXPECT_FLOAT_EQ(recorder->rootRadius, c.rootRadius);
  }
}

TEST_F(CollisionQueryTest, BoxQueriesListEachPolygonOncePerQuery) {
  // Row of twelve triangles; triangle 6 spans the split at x = 11.5 and sits in both leaves.
  std::vector<Triangle> row;
  for (int k = 0; k < 12; ++k) {
    const float x = 2.0f * static_cast<float>(k) - (k == 6 ? 0.5f : 0.0f);
    row.push_back({{x, 0, 0}, {x, 1, 0}, {x + 1, 0, 0}});
  }
  Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(row)}));
  ASSERT_NE(collider, nullptr);
  Zyl_List list;
  D3DXVECTOR3 lo(11.2f, -1, -1), hi(12.2f, 2, 1);
  collider->AddBoxCollisionPolygonsToList(&list, &lo, &hi);
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(reinterpret_cast<intptr_t>(list.GetItem(0)), 6);
  collider->AddBoxCollisionPolygonsToList(&list, &lo, &hi);  // appended again
  EXPECT_EQ(list.GetItemCount(), 2);
  // A box touching triangle 0's corner (x = 1) and one just past it.
  Zyl_List touching, past;
  D3DXVECTOR3 tLo(1, -1, -1), tHi(1.5f, 2, 1), pLo(1.01f, -1, -1);
  collider->AddBoxCollisionPolygonsToList(&touching, &tLo, &tHi);
  collider->AddBoxCollisionPolygonsToList(&past, &pLo, &tHi);
  EXPECT_EQ(touching.GetItemCount(), 1);
  EXPECT_EQ(past.GetItemCount(), 0);
}

TEST_F(CollisionQueryTest, TriangleBoxOverlap) {
  Hux_DX8_CollisionObject* collider = Collider(nullptr);
  ASSERT_NE(collider, nullptr);
  float centre[3] = {0, 0, 0}, half[3] = {1, 1, 1};
  struct Case {
    float v[3][3];
    int overlap;
  };
  Case cases[] = {
      {{{0.5f, 0.5f, 0}, {3, 0, 0}, {0, 3, 0}}, 1},     // a corner inside
      {{{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}}, 1},        // larger than the box, through it
      {{{2, 0.5f, 0}, {0.5f, 2, 0}, {2, 2, 0}}, 0},     // boxes meet, an edge separates
      {{{-5, -5, 1.5f}, {5, -5, 1.5f}, {0, 5, 1.5f}}, 0},  // above the box
      {{{4, 4, -4}, {-4, 4, 4}, {4, -4, 4}}, 0},        // only the plane separates
      {{{3, 3, -3}, {-3, 3, 3}, {3, -3, 3}}, 1},        // the plane touches a corner
      {{{1, 1, 1}, {2, 1, 1}, {1, 2, 1}}, 1},           // touches a corner
  };
  for (Case& c : cases) EXPECT_EQ(collider->triBoxOverlap(centre, half, c.v), c.overlap) << c.v[0][0];
  float up[3] = {0, 0, 1};
  EXPECT_EQ(collider->planeBoxOverlap(up, -0.5f, half), 1);
  EXPECT_EQ(collider->planeBoxOverlap(up, -1.5f, half), 0);
  EXPECT_EQ(collider->planeBoxOverlap(up, -1.0f, half), 1);  // touching
}

}  // namespace
