// Hand-made triangle scenes and a sweep wrapper for the sweep tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "collision_sweep.h"

// A triangle with its corners ordered so that its plane faces `towards`.
inline CollisionPolygon Facing(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c,
                               const D3DXVECTOR3& towards) {
  CollisionPolygon polygon(a, b, c);
  if (D3DXVec3Dot(&polygon.plane.GetVector(), &towards) < 0) polygon = CollisionPolygon(a, c, b);
  return polygon;
}

// A large floor of two triangles at height y facing up.
inline std::vector<CollisionPolygon> Floor(float y = 0, float size = 50) {
  const D3DXVECTOR3 up(0, 1, 0);
  return {Facing({-size, y, -size}, {-size, y, size}, {size, y, size}, up),
          Facing({-size, y, -size}, {size, y, size}, {size, y, -size}, up)};
}

inline testing::AssertionResult Near(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-4f) {
  const D3DXVECTOR3 d = actual - expected;
  if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                                     << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

struct Result {
  D3DXVECTOR3 reached, lastMotion;
  bool collided = false;
};

inline Result Sweep(SweepSolver& solver, const std::vector<CollisionPolygon>& polygons, const D3DXVECTOR3& start,
                    const D3DXVECTOR3& motion, const D3DXVECTOR3& radius = {1, 1, 1}, int limit = 30) {
  Result r;
  const D3DXVECTOR3 returned =
      solver.Sweep(radius, polygons, CollisionRay(start, motion), r.reached, r.lastMotion, r.collided, limit);
  EXPECT_EQ(returned, r.reached);
  return r;
}
