// The queries on random scenes against a loop over all triangles: a collision object whose
// tree is one leaf, and independent double-precision references.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <random>
#include <set>

#include "collision_scene.h"
#include "hux_dx8_collision_object.h"

namespace {

using Vec = std::array<double, 3>;

// These are double-precision helpers for the reference answers. Add(a, b, s) returns a + b * s,
// which serves both for points along a segment and for moving a point along a normal.
Vec ToVec(const D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec Add(const Vec& a, const Vec& b, double s) { return {a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s}; }

// The point is projected onto the line through a and b, and the parameter is clamped to the
// segment. For example, p = (2, 1, 0), a = origin and b = (1, 0, 0) give t = 2, clamped to 1, and
// a squared distance of 2.
double SegmentDistanceSq(const Vec& p, const Vec& a, const Vec& b) {
  const Vec ab = Sub(b, a);
  double t = Dot(Sub(p, a), ab) / Dot(ab, ab);
  t = std::clamp(t, 0.0, 1.0);
  const Vec d = Sub(p, Add(a, ab, t));
  return Dot(d, d);
}

// Squared distance from p to the triangle: the plane when p projects inside, else the
// nearest edge.
double TriangleDistanceSq(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
  // n is not normalised, so h is the signed distance times |n| and h * h / nn is the squared
  // distance to the plane; q is p dropped onto the plane.
  const Vec n = Cross(Sub(b, a), Sub(c, a));
  const double nn = Dot(n, n);
  const double h = Dot(Sub(p, a), n);
  const Vec q = Add(p, n, -h / nn);
  // Each sN is positive when q lies on the inner side of one edge, with the edge itself counted as
  // inside, so all three being non-negative puts q within the triangle.
  const double s0 = Dot(Cross(Sub(b, a), Sub(q, a)), n), s1 = Dot(Cross(Sub(c, b), Sub(q, b)), n),
               s2 = Dot(Cross(Sub(a, c), Sub(q, c)), n);
  if (s0 >= 0 && s1 >= 0 && s2 >= 0) return h * h / nn;
  return std::min({SegmentDistanceSq(p, a, b), SegmentDistanceSq(p, b, c), SegmentDistanceSq(p, c, a)});
}

// Where the segment meets the triangle: the segment parameter and the smallest barycentric
// coordinate; false when the segment's line is parallel to the plane.
bool SegmentTriangle(const Vec& s, const Vec& d, const Vec& a, const Vec& b, const Vec& c, double& t,
                     double& margin) {
  // The segment runs from s to s + d, so a t from 0 to 1 lies on it; a den near zero means the
  // line runs along the plane.
  const Vec n = Cross(Sub(b, a), Sub(c, a));
  const double den = Dot(n, d);
  if (std::fabs(den) < 1e-12) return false;
  t = Dot(Sub(a, s), n) / den;
  const Vec q = Add(s, d, t);
  const double nn = Dot(n, n);
  // w0 and w1 are the barycentric weights of a and b, and the third weight is what is left, so
  // margin is negative outside the triangle and zero on an edge.
  const double w0 = Dot(Cross(Sub(c, b), Sub(q, b)), n) / nn, w1 = Dot(Cross(Sub(a, c), Sub(q, c)), n) / nn;
  margin = std::min({w0, w1, 1 - w0 - w1});
  return true;
}

class CollisionRandomTest : public CollisionScene {
 protected:
  // Each triangle's first corner lies in the cube from -10 to 10 and the other two lie within 2 of
  // it per axis, giving small triangles scattered and overlapping through the scene.
  std::vector<Triangle> RandomTriangles(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> place(-10, 10), corner(-2, 2);
    std::vector<Triangle> triangles;
    for (int i = 0; i < count; ++i) {
      const D3DXVECTOR3 p(place(random), place(random), place(random));
      triangles.push_back({p, p + D3DXVECTOR3(corner(random), corner(random), corner(random)),
                           p + D3DXVECTOR3(corner(random), corner(random), corner(random))});
    }
    return triangles;
  }
  Hux_DX8_CollisionObject* Collider(Hux_DX8_ObjectChannel* object, int leafCount) {
    auto* collider = Make<Hux_DX8_CollisionObject>(collisionObjectGuid);
    if (collider == nullptr) return nullptr;
    collider->SetChild(object, 0, collisionObjectLinkObjects);
    // With INT_MAX no leaf ever needs splitting, so that collider answers by testing every
    // triangle, while 8 gives a real tree.
    collider->SetTreePolyLeafCount(leafCount);
    return collider;
  }
};

TEST_F(CollisionRandomTest, TreeAnswersEqualTheLoopOverAllTriangles) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> place(-12, 12), reach(-15, 15), size(0.1f, 4);
  for (int scene = 0; scene < 3; ++scene) {
    const std::vector<Triangle> triangles = RandomTriangles(random, 600);
    D3DXMATRIX world;
    // Scene 0 uses no world matrix; scenes 1 and 2 are rotated and moved along x by the scene
    // number, and scene 2 also turns culling on for both colliders.
    D3DXMatrixRotationYawPitchRoll(&world, 0.3f * static_cast<float>(scene), 0.2f, 0.1f);
    world._41 = static_cast<float>(scene);
    Hux_DX8_ObjectChannel* object = Object({Mesh(triangles)}, scene == 0 ? nullptr : &world);
    Hux_DX8_CollisionObject* tree = Collider(object, 8);
    Hux_DX8_CollisionObject* loop = Collider(object, INT_MAX);
    ASSERT_TRUE(tree && loop);
    NextFrame();
    tree->SetUsePolygonCulling(scene == 2);
    loop->SetUsePolygonCulling(scene == 2);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
      const D3DXVECTOR3 start(place(random), place(random), place(random));
      const D3DXVECTOR3 dir(reach(random), reach(random), reach(random));
      D3DXVECTOR3 treeHit, loopHit, treeNormal, loopNormal;
      const float nearTree = tree->GetRayCollision(start, dir, &treeHit, &treeNormal, true);
      const float nearLoop = loop->GetRayCollision(start, dir, &loopHit, &loopNormal, true);
      // Equality is exact because both colliders run the same per-triangle tests, so the tree must
      // return the same float, not merely a close one.
      ASSERT_EQ(nearTree, nearLoop) << "scene " << scene << " segment " << i;
      if (nearTree >= 0) {
        ++hits;
        EXPECT_EQ(treeHit, loopHit);
        EXPECT_EQ(treeNormal, loopNormal);
      }
      // The first-found query may stop at a farther triangle, so only hit or miss is compared with
      // the nearest query.
      const float anyTree = tree->GetRayCollision(start, dir, nullptr, nullptr, false);
      EXPECT_EQ(anyTree >= 0, nearTree >= 0);
    }
    // Requiring between 40 and 390 hits out of the 400 segments keeps both outcomes covered.
    EXPECT_GT(hits, 40);
    EXPECT_LT(hits, 390);
    for (int i = 0; i < 400; ++i) {
      const D3DXVECTOR3 centre(place(random), place(random), place(random));
      const float radius = size(random);
      ASSERT_EQ(tree->GetIfSphereCollision(centre, radius), loop->GetIfSphereCollision(centre, radius))
          << "scene " << scene << " sphere " << i;
    }
    // Local boxes: the same polygons, each once.
    for (int i = 0; i < 200; ++i) {
      D3DXVECTOR3 lo(place(random), place(random), place(random));
      // Box sides run from 0.2 to 8; the casts fit the non-const pointers that the call takes.
      const D3DXVECTOR3 hi = lo + D3DXVECTOR3(size(random), size(random), size(random)) * 2;
      Zyl_List fromTree, fromLoop;
      tree->AddBoxCollisionPolygonsToList(&fromTree, &lo, const_cast<D3DXVECTOR3*>(&hi));
      loop->AddBoxCollisionPolygonsToList(&fromLoop, &lo, const_cast<D3DXVECTOR3*>(&hi));
      std::set<intptr_t> a, b;
      for (int k = 0; k < fromTree.GetItemCount(); ++k) a.insert(reinterpret_cast<intptr_t>(fromTree.GetItem(k)));
      for (int k = 0; k < fromLoop.GetItemCount(); ++k) b.insert(reinterpret_cast<intptr_t>(fromLoop.GetItem(k)));
      // A set drops repeats, so an equal size shows the tree listed no polygon twice even where a
      // polygon sits in more than one leaf.
      EXPECT_EQ(a.size(), static_cast<size_t>(fromTree.GetItemCount()));  // none twice
      ASSERT_EQ(a, b) << "scene " << scene << " box " << i;
    }
  }
}

TEST_F(CollisionRandomTest, AnswersAgreeWithDoublePrecision) {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> place(-12, 12), reach(-15, 15), size(0.1f, 4);
  const std::vector<Triangle> triangles = RandomTriangles(random, 500);
  Hux_DX8_CollisionObject* tree = Collider(Object({Mesh(triangles)}), 8);
  ASSERT_NE(tree, nullptr);
  int checked = 0;
  for (int i = 0; i < 600; ++i) {
    const D3DXVECTOR3 start(place(random), place(random), place(random));
    const D3DXVECTOR3 dir(reach(random), reach(random), reach(random));
    const Vec s = ToVec(start), d = ToVec(dir);
    // The expected distance is t times the length of dir, because the segment spans dir in full.
    const double length = std::sqrt(Dot(d, d));
    double nearest = -1;
    bool unclear = false;
    for (const Triangle& tri : triangles) {
      double t, margin;
      if (!SegmentTriangle(s, d, ToVec(tri.a), ToVec(tri.b), ToVec(tri.c), t, margin)) continue;
      // A hit within 1e-4 of an edge or an end of the segment can fall either way in float. If it
      // lies roughly on the segment and the triangle, the whole segment is dropped; otherwise only
      // that triangle is ignored.
      if (std::fabs(margin) < 1e-4 || std::fabs(t) < 1e-4 || std::fabs(t - 1) < 1e-4) {
        if (t > -1e-3 && t < 1 + 1e-3 && margin > -1e-3) unclear = true;
        continue;
      }
      if (margin > 0 && t > 0 && t < 1 && (nearest < 0 || t * length < nearest)) nearest = t * length;
    }
    if (unclear) continue;
    ++checked;
    const float found = tree->GetRayCollision(start, dir, nullptr, nullptr, true);
    if (nearest < 0) {
      EXPECT_EQ(found, -1.0f) << "segment " << i;
    } else {
      EXPECT_NEAR(found, nearest, 1e-3 * (1 + nearest)) << "segment " << i;
    }
  }
  // More than 500 of the 600 segments must survive the skipping, so the check stays broad.
  EXPECT_GT(checked, 500);

  int spheres = 0;
  for (int i = 0; i < 600; ++i) {
    const D3DXVECTOR3 centre(place(random), place(random), place(random));
    const float radius = size(random);
    double best = 1e300;
    for (const Triangle& tri : triangles) {
      best = std::min(best, TriangleDistanceSq(ToVec(centre), ToVec(tri.a), ToVec(tri.b), ToVec(tri.c)));
    }
    const double r2 = static_cast<double>(radius) * radius;
    // Touching counts as no collision, so spheres whose squared radius lies close to the nearest
    // squared distance are skipped. For example, radius 2 gives r2 = 4, which is skipped when best
    // is within 0.005 of it.
    if (std::fabs(best - r2) < 1e-3 * (1 + r2)) continue;
    ++spheres;
    EXPECT_EQ(tree->GetIfSphereCollision(centre, radius), best < r2) << "sphere " << i;
  }
  EXPECT_GT(spheres, 500);

  // The point-triangle distance itself, in every region around random triangles.
  for (int i = 0; i < 2000; ++i) {
    // The 2000 points cycle through the 500 triangles, four per triangle.
    const Triangle& tri = triangles[static_cast<size_t>(i) % triangles.size()];
    // Only the three vertices and the two edges from vertex0 are filled in for
    // SqrDistancePointPoly.
    PolygonInfoItem item;
    item.vertex0 = tri.a;
    item.vertex1 = tri.b;
    item.vertex2 = tri.c;
    item.edge1 = tri.b - tri.a;
    item.edge2 = tri.c - tri.a;
    // The other corners lie within 2 of corner a per axis, so offsets of up to 3 from a put points
    // near the face, the edges and the corners, and beyond them.
    std::uniform_real_distribution<float> near(-3, 3);
    const D3DXVECTOR3 p = tri.a + D3DXVECTOR3(near(random), near(random), near(random));
    const double expected = TriangleDistanceSq(ToVec(p), ToVec(tri.a), ToVec(tri.b), ToVec(tri.c));
    EXPECT_NEAR(tree->SqrDistancePointPoly(p, &item), expected, 1e-4 * (1 + expected)) << i;
  }
}

}  // namespace
