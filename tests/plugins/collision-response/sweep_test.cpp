// The ellipsoid sweep: free moves, stops, slides, overlaps, creases and the skip list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "collision_sweep.h"
#include "sweep_scene.h"

namespace {

TEST(CollisionRayTest, PlaneOperationsAndCaches) {
  CollisionRay plane({0, 2, 0}, {0, 5, 0});
  EXPECT_EQ(plane.UnitVector(), D3DXVECTOR3(0, 1, 0));
  EXPECT_EQ(plane.Length(), 5);
  EXPECT_EQ(plane.PlaneConstant(), -2);
  EXPECT_EQ(plane.SignedDistance({3, 7, 1}), 5);
  EXPECT_EQ(plane.ClosestPointOnPlane({3, 7, 1}), D3DXVECTOR3(3, 2, 1));
  EXPECT_EQ(plane.EndPoint(), D3DXVECTOR3(0, 7, 0));
  EXPECT_EQ(plane.PointAt(3), D3DXVECTOR3(0, 5, 0));
  // Writing the vector or the origin renews every cache.
  plane.SetVector({0, 0, -2});
  EXPECT_EQ(plane.UnitVector(), D3DXVECTOR3(0, 0, -1));
  EXPECT_EQ(plane.Length(), 2);
  plane.SetOrigin({0, 0, 4});
  EXPECT_EQ(plane.PlaneConstant(), 4);
  const CollisionRay down({0, 10, 0}, {0, -3, 0}), along({0, 10, 0}, {1, 0, 0});
  const CollisionRay floor({0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(down.DistanceToPlane(floor), 10);
  EXPECT_EQ(along.DistanceToPlane(floor), 0);  // parallel
  float distance = -1;
  EXPECT_TRUE(SweepSolver::UnitSphereHit({0, 0, 0}, CollisionRay({-5, 0, 0}, {1, 0, 0}), distance));
  EXPECT_EQ(distance, 4);
  EXPECT_FALSE(SweepSolver::UnitSphereHit({0, 0, 0}, CollisionRay({-5, 2, 0}, {1, 0, 0}), distance));
  EXPECT_EQ(distance, 0);
}

TEST(SweepTest, FreeAndTinyMoves) {
  SweepSolver solver;
  Result r = Sweep(solver, {}, {1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(r.reached, D3DXVECTOR3(5, 7, 9));
  EXPECT_FALSE(r.collided);
  EXPECT_EQ(r.lastMotion, D3DXVECTOR3(4, 5, 6));
  // Not longer than 0.00001 in unit space: radii 10 make 0.0001 too short.
  r = Sweep(solver, Floor(), {1, 2, 3}, {0.0001f, 0, 0}, {10, 10, 10});
  EXPECT_EQ(r.reached, D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(r.lastMotion, D3DXVECTOR3(0, 0, 0));
  EXPECT_FALSE(r.collided);
}

TEST(SweepTest, DropOntoAFloorAndSlide) {
  SweepSolver solver;
  Result r = Sweep(solver, Floor(), {0.5f, 5, -2}, {0, -10, 0});
  EXPECT_TRUE(Near(r.reached, {0.5f, 1, -2}));
  EXPECT_TRUE(r.collided);
  // With a sideways part the sphere slides by the projection of the whole motion vector.
  r = Sweep(solver, Floor(), {0.5f, 2, -2}, {3, -10, 1});
  EXPECT_TRUE(Near(r.reached, {0.5f + 0.1f * 3 + 3, 1, -2 + 0.1f + 1}));
  EXPECT_TRUE(Near(r.lastMotion, {3, 0, 1}));
  // An ellipsoid twice as tall stops two units above.
  r = Sweep(solver, Floor(), {0.5f, 5, -2}, {0, -10, 0}, {1, 2, 1});
  EXPECT_TRUE(Near(r.reached, {0.5f, 2, -2}));
}

TEST(SweepTest, AnOverlapIsPushedOutFirst) {
  SweepSolver solver;
  for (const D3DXVECTOR3 motion : {D3DXVECTOR3(1, -1, 0), D3DXVECTOR3(0, 3, 0), D3DXVECTOR3(-2, 0.5f, 1)}) {
    Result r = Sweep(solver, Floor(), {1, 0.5f, -2}, motion, {1, 1, 1}, 1);
    EXPECT_TRUE(Near(r.reached, {1, 1, -2}, 1e-5f));  // distance 1 along the normal, no slide
    EXPECT_EQ(r.lastMotion, motion);
    EXPECT_TRUE(r.collided);
    EXPECT_TRUE(solver.GetSkipList().empty());
  }
}

TEST(SweepTest, BackFacesAndParallelPlanesNeverTouch) {
  SweepSolver solver;
  Result r = Sweep(solver, Floor(), {1, -5, -2}, {0, 10, 0});
  EXPECT_EQ(r.reached, D3DXVECTOR3(1, 5, -2));
  EXPECT_FALSE(r.collided);
  r = Sweep(solver, Floor(), {1, 2, -2}, {5, 0, 0});
  EXPECT_EQ(r.reached, D3DXVECTOR3(6, 2, -2));
  EXPECT_FALSE(r.collided);
  // Parallel even while overlapping.
  r = Sweep(solver, Floor(), {1, 0.5f, -2}, {5, 0, 0});
  EXPECT_EQ(r.reached, D3DXVECTOR3(6, 0.5f, -2));
  EXPECT_FALSE(r.collided);
}

// Two walls meeting at the vertical crease x = 5, z = 5, facing the origin.
std::vector<CollisionPolygon> Corner() {
  return {Facing({5, -50, 5}, {5, 50, 5}, {5, 0, -50}, {-1, 0, 0}),
          Facing({5, -50, 5}, {5, 50, 5}, {-50, 0, 5}, {0, 0, -1})};
}

TEST(SweepTest, CreasesKeepOnlyTheirOwnDirection) {
  SweepSolver solver;
  // Both walls touched at once after half the motion: the rest follows the crease.
  Result r = Sweep(solver, Corner(), {2, 0, 2}, {4, 1, 4});
  EXPECT_TRUE(r.collided);
  EXPECT_TRUE(Near(r.reached, {4, 0.5f + 1, 4}));
  EXPECT_TRUE(Near(r.lastMotion, {0, 1, 0}));
  // Without a vertical part it stays where it touched until the iterations run out.
  r = Sweep(solver, Corner(), {2, 0, 2}, {4, 0, 4});
  EXPECT_TRUE(r.collided);
  EXPECT_TRUE(Near(r.reached, {4, 0, 4}));
  EXPECT_EQ(solver.GetLastIterations(), 30);
}

TEST(SweepTest, ASlidPolygonIsSkippedByTheNextPassOnly) {
  SweepSolver solver;
  const std::vector<CollisionPolygon> floor = {Floor()[0]};  // the triangle under x < z
  // One iteration: advanced and slid; the floor waits out the next pass.
  Result r = Sweep(solver, floor, {-1, 2, 1}, {1, -2, 0}, {1, 1, 1}, 1);
  ASSERT_EQ(solver.GetSkipList().size(), 1u);
  EXPECT_EQ(solver.GetSkipList()[0], 0);
  const CollisionRay down(r.reached, {0, -0.5f, 0});
  EXPECT_TRUE(solver.Gather(floor, down).empty());
  // A ceiling sloping down over the floor sends the slide back into it: the pass after the
  // skipping one meets the floor again, and the sphere never sinks below it.
  std::vector<CollisionPolygon> valley = {Facing({-100, 0, -100}, {100, 0, -100}, {0, 0, 200}, {0, 1, 0})};
  valley.push_back(Facing({6, -2, -50}, {6, -2, 50}, {-10, 14, 0}, {-1, -1, 0}));  // x + y = 4
  // Pass 1 slides along the floor, pass 2 (floor skipped) along the ceiling, down into the
  // floor, which pass 3 meets again.
  r = Sweep(solver, valley, {-3, 2, 1}, {6, -2, 0}, {1, 1, 1}, 2);
  EXPECT_TRUE(Near(r.lastMotion, {3, -3, 0}));
  ASSERT_EQ(solver.GetSkipList().size(), 1u);
  EXPECT_EQ(solver.GetSkipList()[0], 1);
  r = Sweep(solver, valley, {-3, 2, 1}, {6, -2, 0}, {1, 1, 1}, 3);
  EXPECT_TRUE(Near(r.lastMotion, {3, 0, 0}));
  EXPECT_EQ(solver.GetSkipList()[0], 0);
  // The full sweep ends in the fold, touching both.
  r = Sweep(solver, valley, {-3, 2, 1}, {6, -2, 0});
  EXPECT_TRUE(Near(r.reached, {3 - std::sqrt(2.0f), 1, 1}));
}

TEST(SweepTest, RadiiScaleTheSpace) {
  SweepSolver solver;
  const std::vector<CollisionPolygon> wall = {Facing({10, -50, -50}, {10, 50, -50}, {10, 0, 80}, {-1, 0, 0})};
  Result r = Sweep(solver, wall, {0, 0, 0}, {20, 0, 0}, {2, 1, 1});
  EXPECT_TRUE(Near(r.reached, {8, 0, 0}));
  // Negative radii give the same ellipsoid.
  r = Sweep(solver, wall, {0, 0, 0}, {20, 0, 0}, {-2, 1, -1});
  EXPECT_TRUE(Near(r.reached, {8, 0, 0}));
}

TEST(SweepTest, UnusableInputsLeaveThePositionAlone) {
  SweepSolver solver;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    D3DXVECTOR3 radius, start, motion;
  };
  for (const Case& c : {Case{{0, 1, 1}, {1, 2, 3}, {1, 0, 0}}, Case{{1, nan, 1}, {1, 2, 3}, {1, 0, 0}},
                        Case{{1, 1, 1}, {1, 2, 3}, {inf, 0, 0}}, Case{{1, 1, 1}, {1, 2, 3}, {0, nan, 0}}}) {
    Result r = Sweep(solver, Floor(), c.start, c.motion, c.radius);
    EXPECT_EQ(r.reached, c.start);
    EXPECT_EQ(r.lastMotion, D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(r.collided);
  }
  // Triangles without area or with corners that are not numbers are passed by.
  const std::vector<CollisionPolygon> broken = {CollisionPolygon({0, 0, 0}, {1, 0, 0}, {2, 0, 0}),
                                                CollisionPolygon({0, 0, 0}, {0, 0, 0}, {0, 0, 0}),
                                                CollisionPolygon({nan, 0, 0}, {1, 0, 1}, {0, 0, 1})};
  Result r = Sweep(solver, broken, {0.5f, 2, 0.5f}, {0, -4, 0});
  EXPECT_EQ(r.reached, D3DXVECTOR3(0.5f, -2, 0.5f));
}

TEST(SweepTest, EdgesAndCornersStopTheSphere) {
  SweepSolver solver;
  // A floor triangle that ends at x = 0: moving down beside it touches the edge, then slides.
  const std::vector<CollisionPolygon> ledge = {Facing({-10, 0, -10}, {0, 0, -10}, {0, 0, 10}, {0, 1, 0})};
  const std::vector<CollisionRecord>& edge = solver.Gather(ledge, CollisionRay({0.5f, 3, 0}, {0, -4, 0}));
  ASSERT_EQ(edge.size(), 1u);
  EXPECT_EQ(edge[0].contactType, contactEdge);
  EXPECT_NEAR(edge[0].distance, 3 - std::sqrt(0.75f), 1e-4f);
  // Beside the corner (0, 0, -10): a vertex contact.
  const std::vector<CollisionRecord>& corner = solver.Gather(ledge, CollisionRay({0.3f, 3, -10.4f}, {0, -4, 0}));
  ASSERT_EQ(corner.size(), 1u);
  EXPECT_EQ(corner[0].contactType, contactVertex);
  EXPECT_NEAR(corner[0].distance, 3 - std::sqrt(1 - 0.09f - 0.16f), 1e-4f);
  Result r = Sweep(solver, ledge, {0.5f, 3, 0}, {0, -4, 0});
  EXPECT_TRUE(r.collided);
  const D3DXVECTOR3 gap = r.reached - D3DXVECTOR3(0, 0, r.reached.z);
  EXPECT_GE(D3DXVec3Length(&gap), 1 - 1e-4f);  // never closer than the radius to the edge
}

}  // namespace
