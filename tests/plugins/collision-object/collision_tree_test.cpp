// The collision object's tree: statistics, splitting rules, limits, lazy rebuilds, the
// polygon collection and the saved record.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "collision_scene.h"
#include "hux_dx8_collision_object.h"

namespace {

class CollisionTreeTest : public CollisionScene {
 protected:
  Hux_DX8_CollisionObject* Collider(Hux_DX8_ObjectChannel* object) {
    auto* collider = Make<Hux_DX8_CollisionObject>(collisionObjectGuid);
    if (collider != nullptr && object != nullptr) collider->SetChild(object, 0, collisionObjectLinkObjects);
    return collider;
  }
  // Twelve unit triangles side by side along x, triangle k spanning x = 2k .. 2k + 1.
  static std::vector<Triangle> Row(int count, float shiftOfSeventh = 0) {
    std::vector<Triangle> row;
    for (int k = 0; k < count; ++k) {
      const float x = 2.0f * static_cast<float>(k) + (k == 6 ? shiftOfSeventh : 0.0f);
      row.push_back({{x, 0, 0}, {x, 1, 0}, {x + 1, 0, 0}});
    }
    return row;
  }
  static int Depth(const BSPTree* node) {
    if (node == nullptr) return -1;
    return 1 + std::max(Depth(node->firstChild), Depth(node->secondChild));
  }
  static bool InLeaf(const BSPTree* leaf, int polygon) {
    for (int i = 0; i < leaf->polygonCount; ++i) {
      if (leaf->polygonNumbers[i] == polygon) return true;
    }
    return false;
  }
};

TEST_F(CollisionTreeTest, TwelveTrianglesSplitOnceWithTheDefaults) {
  Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(Row(12))}));
  ASSERT_NE(collider, nullptr);
  EXPECT_STREQ(collider->GetChannelName(), "DX8 CollisionObject");
  EXPECT_EQ(collider->GetTreeDepth(), 8);
  EXPECT_EQ(collider->GetTreePolyLeafCount(), 8);
  EXPECT_FALSE(collider->GetIfValidTree());  // built only when asked

  // Box x 0..23, y 0..1, z 0: split on x at 11.5; six triangles on each side.
  EXPECT_EQ(collider->GetMaxBoxFirstNode(), D3DXVECTOR3(23, 1, 0));
  EXPECT_EQ(collider->GetMinBoxFirstNode(), D3DXVECTOR3(0, 0, 0));
  ASSERT_TRUE(collider->GetIfValidTree());
  const BSPTree* root = collider->GetRootNode();
  ASSERT_FALSE(root->isLeaf);
  ASSERT_TRUE(root->firstChild && root->secondChild);
  EXPECT_EQ(root->firstChild->boxMax, D3DXVECTOR3(11.5f, 1, 0));
  EXPECT_EQ(root->secondChild->boxMin, D3DXVECTOR3(11.5f, 0, 0));
  EXPECT_TRUE(root->firstChild->isLeaf && root->secondChild->isLeaf);
  EXPECT_EQ(root->firstChild->polygonCount, 6);
  EXPECT_EQ(root->secondChild->polygonCount, 6);
  EXPECT_EQ(collider->GetTreeNodeCount(), 3);
  EXPECT_EQ(collider->GetTreeMemorySize(), 2 * static_cast<int>(sizeof(BSPTree)) + (6 + 4) + (6 + 4));
  EXPECT_EQ(collider->GetAvarageLeafPolyCount(), 12 / 3);
  EXPECT_GE(collider->GetCreationTime(), 0);

  // The items: corners in index order, edges, unit normal, numbers in collection order.
  const PolygonInfoItem* third = collider->GetPolygonInfoItem(2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->vertex0, D3DXVECTOR3(4, 0, 0));
  EXPECT_EQ(third->edge1, D3DXVECTOR3(0, 1, 0));
  EXPECT_EQ(third->edge2, D3DXVECTOR3(1, 0, 0));
  EXPECT_EQ(third->normal, D3DXVECTOR3(0, 0, -1));
  EXPECT_EQ(third->firstIndexPosition, 6);
  EXPECT_EQ(third->polygonNumber, 2);
  EXPECT_EQ(collider->GetPolygonInfoItem(12), nullptr);
}

TEST_F(CollisionTreeTest, TrianglesNearTheSplitGoToBothChildren) {
  struct Case {
    float shift;  // moves triangle 6 (x 12 .. 13) towards the split at 11.5
    bool inBoth;
  };
  // The box stays x 0..23: triangle 6 then reaches to 11.5 + shift - 0.5 ...
  for (const Case c : {Case{-0.49995f, true}, Case{-0.5f, true}, Case{-0.6f, true}, Case{-0.4998f, false}}) {
    Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(Row(12, c.shift))}));
    ASSERT_NE(collider, nullptr);
    collider->GetMinBoxFirstNode();
    const BSPTree* root = collider->GetRootNode();
    ASSERT_TRUE(root && root->firstChild && root->secondChild);
    EXPECT_EQ(InLeaf(root->firstChild, 6), c.inBoth) << c.shift;
    EXPECT_TRUE(InLeaf(root->secondChild, 6)) << c.shift;
  }
}

TEST_F(CollisionTreeTest, TiesOfExtentsGoToTheLaterAxis) {
  struct Case {
    D3DXVECTOR3 size;
    int axis;  // expected split axis
  };
  for (const Case c : {Case{{4, 4, 1}, 1}, Case{{4, 1, 4}, 2}, Case{{4, 4, 4}, 2}, Case{{4, 2, 1}, 0},
                       Case{{1, 4, 2}, 1}}) {
    // Eight small triangles at the corners of a box of that size.
    std::vector<Triangle> corners;
    for (int k = 0; k < 8; ++k) {
      const D3DXVECTOR3 p((k & 1) ? c.size.x - 0.1f : 0, (k & 2) ? c.size.y - 0.1f : 0, (k & 4) ? c.size.z - 0.1f : 0);
      corners.push_back({p, p + D3DXVECTOR3(0.1f, 0, 0), p + D3DXVECTOR3(0, 0.1f, 0.1f)});
    }
    Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(corners)}));
    ASSERT_NE(collider, nullptr);
    collider->GetMinBoxFirstNode();
    const BSPTree* root = collider->GetRootNode();
    ASSERT_TRUE(root && root->firstChild);
    const float* full = root->boxMax;
    const float* half = root->firstChild->boxMax;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(half[axis], axis == c.axis ? full[axis] * 0.5f : full[axis]) << c.size.x << c.size.y << c.size.z;
    }
  }
}

TEST_F(CollisionTreeTest, DepthAndLeafCountLimits) {
  Hux_DX8_CollisionObject* collider = Collider(Object({Mesh(Row(12))}));
  ASSERT_NE(collider, nullptr);
  struct DepthCase {
    int given, stored;
  };
  for (const DepthCase c : {DepthCase{0, 1}, DepthCase{40, 16}, DepthCase{-5, 1}, DepthCase{16, 16}, DepthCase{3, 3}}) {
    collider->SetTreeDepth(c.given);
    EXPECT_EQ(collider->GetTreeDepth(), c.stored);
  }
  collider->SetTreePolyLeafCount(-3);
  EXPECT_EQ(collider->GetTreePolyLeafCount(), 1);
  collider->SetTreePolyLeafCount(0);
  EXPECT_EQ(collider->GetTreePolyLeafCount(), 1);

  // Leaf count 1 and depth 1: the root and its children split, their children are leaves
  // whatever they hold (three levels below the root at most).
  collider->SetTreeDepth(1);
  collider->GetMinBoxFirstNode();
  EXPECT_EQ(Depth(collider->GetRootNode()), 2);
  EXPECT_EQ(collider->GetTreeNodeCount(), 7);
  // Changing a limit keeps the built tree; a rebuild applies it.
  collider->SetTreeDepth(16);
  EXPECT_EQ(collider->GetTreeNodeCount(), 7);
  ASSERT_TRUE(collider->BuildBSPTree());
  EXPECT_GT(Depth(collider->GetRootNode()), 2);
  // A leaf count above the polygon count makes the root the only leaf.
  collider->SetTreePolyLeafCount(INT_MAX);
  ASSERT_TRUE(collider->BuildBSPTree());
  EXPECT_TRUE(collider->GetRootNode()->isLeaf);
  EXPECT_EQ(collider->GetTreeNodeCount(), 1);
  EXPECT_EQ(collider->GetAvarageLeafPolyCount(), 12);
  EXPECT_EQ(collider->GetTreeMemorySize(), 12 + 4);
}

TEST_F(CollisionTreeTest, CheckObjectUpdateRebuildsAfterTheDataChanged) {
  Hux_DX8_ObjectDataChannel* data = Mesh(Row(12));
  Hux_DX8_CollisionObject* collider = Collider(Object({data}));
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->GetMaxBoxFirstNode(), D3DXVECTOR3(23, 1, 0));

  // Move a corner and stamp the data: without the check the old tree stays.
  data->SetVertexPosition(D3DXVECTOR3(30, 1, 0), 1);
  data->SetTimeStamp();
  EXPECT_EQ(collider->GetMaxBoxFirstNode(), D3DXVECTOR3(23, 1, 0));
  EXPECT_FALSE(collider->GetIfCheckObjectUpdate());
  collider->SetIfCheckObjectUpdate(true);
  EXPECT_EQ(collider->GetMaxBoxFirstNode(), D3DXVECTOR3(30, 1, 0));
  // An unchanged stamp keeps the tree, even over changed positions.
  data->SetVertexPosition(D3DXVECTOR3(40, 1, 0), 1);
  EXPECT_EQ(collider->GetMaxBoxFirstNode(), D3DXVECTOR3(30, 1, 0));
}

TEST_F(CollisionTreeTest, WhatTheCollectionTakes) {
  // A line list contributes its stamp but no polygons; an excluded surface nothing at all.
  Hux_DX8_ObjectDataChannel* lines = Mesh(Row(3), 2);
  Hux_DX8_ObjectDataChannel* excluded = Mesh(Row(3));
  Hux_DX8_ObjectDataChannel* kept = Mesh(Floor(0, 0, 1, 1, 0));
  Hux_DX8_ObjectChannel* object = Object({lines, excluded, kept});
  ASSERT_NE(object, nullptr);
  static_cast<Hux_DX8_SurfaceChannel*>(object->Getsurface(1))->SetIncludeInCollision(false);
  Hux_DX8_CollisionObject* collider = Collider(object);
  ASSERT_TRUE(collider->BuildBSPTree());
  EXPECT_EQ(collider->GetPolygonCount(), 2);
  collider->SetIfCheckObjectUpdate(true);
  kept->SetVertexPosition(D3DXVECTOR3(5, 0, 1), 2);  // not stamped: seen only by a rebuild
  excluded->SetTimeStamp();                          // not read: no rebuild
  EXPECT_EQ(collider->GetMaxBoxFirstNode(), D3DXVECTOR3(1, 0, 1));
  lines->SetTimeStamp();  // read: rebuild
  EXPECT_EQ(collider->GetMaxBoxFirstNode(), D3DXVECTOR3(5, 0, 1));

  // Indices that do not make whole triangles: only whole ones are read.
  Hux_DX8_ObjectDataChannel* ragged = Mesh(Row(2));
  ragged->SetIndexCount(5);
  for (int i = 0; i < 5; ++i) ragged->SetIndex(static_cast<unsigned short>(i), i);
  Hux_DX8_CollisionObject* raggedCollider = Collider(Object({ragged}));
  ASSERT_TRUE(raggedCollider->BuildBSPTree());
  EXPECT_EQ(raggedCollider->GetPolygonCount(), 1);

  // No 3D object, or only a flat box at the origin: no tree, and the queries find nothing.
  for (Hux_DX8_CollisionObject* empty : {Collider(nullptr), Collider(Object({Mesh(Row(3), 5)}))}) {
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->BuildBSPTree());
    EXPECT_FALSE(empty->GetIfValidTree());
    EXPECT_EQ(empty->GetMinBoxFirstNode(), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(empty->GetRayCollision({0, 0, -1}, {0, 0, 2}, nullptr, nullptr, true), -1.0f);
    EXPECT_FALSE(empty->GetIfSphereCollision({0, 0, 0}, 100));
    Zyl_List list;
    D3DXVECTOR3 lo(-9, -9, -9), hi(9, 9, 9);
    empty->AddBoxCollisionPolygonsToList(&list, &lo, &hi);
    EXPECT_EQ(list.GetItemCount(), 0);
  }
  EXPECT_TRUE(MatricesNear(Collider(nullptr)->GetObjectWorld(), ScaleMove(1, 1, 1)));

  // Release drops the tree and polygons but keeps the statistics.
  collider->Release();
  EXPECT_FALSE(collider->GetIfValidTree());
  EXPECT_EQ(collider->GetPolygonCount(), 0);
  EXPECT_EQ(collider->GetTreeNodeCount(), 1);
  EXPECT_FALSE(Reported("Collision"));  // nothing is reported
}

TEST_F(CollisionTreeTest, SavedRecord) {
  Hux_DX8_CollisionObject* collider = Collider(nullptr);
  ASSERT_NE(collider, nullptr);
  collider->SetTreeDepth(5);
  collider->SetTreePolyLeafCount(3);
  const std::vector<char> bytes = SaveRecord(*collider);
  const size_t depthAt = FindTag(bytes, "COTD");
  const size_t countAt = FindTag(bytes, "COLC");
  ASSERT_NE(depthAt, std::string::npos);
  ASSERT_EQ(countAt, depthAt + 12);  // tag, size, four bytes
  int32_t size = 0, value = 0;
  std::memcpy(&size, &bytes[depthAt + 4], 4);
  std::memcpy(&value, &bytes[depthAt + 8], 4);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(value, 5);
  ASSERT_EQ(countAt + 12, bytes.size());

  Hux_DX8_CollisionObject* loaded = Collider(nullptr);
  ASSERT_TRUE(LoadRecord(*loaded, bytes));
  EXPECT_EQ(loaded->GetTreeDepth(), 5);
  EXPECT_EQ(loaded->GetTreePolyLeafCount(), 3);
  EXPECT_FALSE(loaded->GetIfValidTree());  // loading builds nothing

  // Without the blocks the defaults stay; out-of-range values are limited; a block of the
  // wrong size fails the load with a message.
  Hux_DX8_CollisionObject* plain = Collider(nullptr);
  const std::vector<char> prefix(bytes.begin(), bytes.begin() + static_cast<long>(depthAt));
  ASSERT_TRUE(LoadRecord(*plain, prefix));
  EXPECT_EQ(plain->GetTreeDepth(), 8);
  EXPECT_EQ(plain->GetTreePolyLeafCount(), 8);
  const int32_t huge = 1000000, negative = -7;
  ASSERT_TRUE(LoadRecord(*plain, RecordBuilder(prefix).Value("COTD", huge).Value("COLC", negative).bytes));
  EXPECT_EQ(plain->GetTreeDepth(), 16);
  EXPECT_EQ(plain->GetTreePolyLeafCount(), 1);
  const int16_t shortValue = 3;
  EXPECT_FALSE(LoadRecord(*plain, RecordBuilder(prefix).Value("COTD", shortValue).bytes));
  EXPECT_TRUE(Reported("COTD"));
}

}  // namespace
