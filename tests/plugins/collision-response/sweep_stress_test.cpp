// The sweep on random scenes: no pass carries the sphere into a triangle it had in front.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "collision_sweep.h"
#include "hux_dx8_collision_object.h"
#include "hux_dx8_collision_response.h"

namespace {

// The point-triangle distance of the collision object, which needs no engine.
class Distances : public Hux_DX8_CollisionObject {
 public:
  float To(const D3DXVECTOR3& p, const CollisionPolygon& triangle) {
    PolygonInfoItem item;
    item.vertex0 = triangle.vertices[0];
    item.vertex1 = triangle.vertices[1];
    item.vertex2 = triangle.vertices[2];
    item.edge1 = item.vertex1 - item.vertex0;
    item.edge2 = item.vertex2 - item.vertex0;
    return std::sqrt(SqrDistancePointPoly(p, &item));
  }
};

TEST(SweepStressTest, NoPassSinksIntoATriangleInFront) {
  // Up to six triangles facing up in a small box, a start clear of all of them above, a
  // motion with a downward part: plenty of edges, corners, creases and slides.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> any(-1, 1);
  Distances distances;
  SweepSolver solver;
  // Touching is 1; the sweep may let a triangle come sweepSinkTolerance closer; 1e-5 is the
  // float distance's own error.
  const float deepest = 1 - static_cast<float>(sweepSinkTolerance) - 1e-5f;
  int scenes = 0, passes = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    std::vector<CollisionPolygon> triangles;
    for (int i = 0; i < 1 + trial % 6; ++i) {
      const D3DXVECTOR3 at(2 * any(random), any(random), 2 * any(random));
      D3DXVECTOR3 corners[3];
      for (D3DXVECTOR3& corner : corners) corner = at + D3DXVECTOR3(any(random), any(random), any(random)) * 1.5f;
      CollisionPolygon triangle(corners[0], corners[1], corners[2]);
      if (triangle.plane.GetVector().y < 0) triangle = CollisionPolygon(corners[0], corners[2], corners[1]);
      if (D3DXVec3Length(&triangle.plane.GetVector()) >= 0.05f) triangles.push_back(triangle);
    }
    const D3DXVECTOR3 start(2 * any(random), 3.5f + any(random), 2 * any(random));
    const D3DXVECTOR3 motion(2 * any(random), -4 * std::fabs(any(random)), 2 * any(random));
    bool clear = true;
    for (const CollisionPolygon& t : triangles) clear = clear && distances.To(start, t) > 1.01f;
    if (!clear) continue;
    ++scenes;
    // Pass k runs from the state after k - 1 passes (the reached point, the motion left, the
    // skip list; none run yet empties it) to the state after k.
    D3DXVECTOR3 from = start, vector = motion, to, left;
    bool collided = false;
    solver.Sweep({1, 1, 1}, triangles, CollisionRay(start, motion), to, left, collided, 0);
    for (int k = 1; k <= Hux_DX8_CollisionResponce::sweepIterations; ++k) {
      const std::vector<CollisionRecord>& records = solver.Gather(triangles, CollisionRay(from, vector));
      const bool pushOut = !records.empty() && records.front().contactType == contactEmbedded;
      solver.Sweep({1, 1, 1}, triangles, CollisionRay(start, motion), to, left, collided, k);
      // An overlap's push-out may press into a neighbour (the next pass pushes out of that).
      for (size_t i = 0; i < triangles.size() && !pushOut; ++i) {
        const CollisionPolygon& t = triangles[i];
        if (!(t.plane.SignedDistance(from) > 0) || distances.To(from, t) < deepest) continue;
        for (int s = 0; s <= 16; ++s) {
          const D3DXVECTOR3 p = from + (to - from) * (static_cast<float>(s) / 16);
          if (t.plane.SignedDistance(p) > 0) {
            ASSERT_GE(distances.To(p, t), deepest) << "trial " << trial << ", pass " << k << ", triangle " << i;
          }
        }
      }
      ++passes;
      if (solver.GetLastIterations() < k) break;  // the sweep ended in an earlier pass
      from = to;
      vector = left;
    }
  }
  EXPECT_GT(scenes, 19000);
  EXPECT_GT(passes, 2 * scenes);  // most sweeps touch and slide
}

}  // namespace
