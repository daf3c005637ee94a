// Contacts the sweep must never miss: edges and corners that the point where the sphere
// meets a triangle's plane does not lead to or checks wrongly, creases along no axis, and the
// sweep's reach.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "collision_sweep.h"
#include "sweep_scene.h"

namespace {

// The floor triangle A (-4, 0, 0), B (0, 0, 0), C (-4, 0, -4) facing up: edge AB runs along
// the x axis, B is the corner at the origin, the triangle lies at z <= 0.
std::vector<CollisionPolygon> Corner() { return {Facing({-4, 0, 0}, {0, 0, 0}, {-4, 0, -4}, {0, 1, 0})}; }

TEST(SweepContactTest, EveryPartOfTheOutlineIsTried) {
  struct Case {
    const char* what;
    D3DXVECTOR3 start, motion;
    int type;
    float distance;  // along the unit motion direction
    D3DXVECTOR3 normal, reached;
  };
  const Case cases[] = {
      // Meeting the plane beyond B leads to the corner B, whose path misses the sphere.
      // Edge AB: y^2 + 0.9^2 = 1 at y = sqrt(0.19) = 0.435890, after (0.6 - y) / 0.3 =
      // 0.547034 of the motion (x = -1.547 on the edge), 0.547034 * sqrt(1.09) = 0.571120 along
      // it. The slide is the whole motion less its part along the normal, v.n = -0.130767.
      {"corner missed, edge met", {-1, 0.6f, 0.9f}, {-1, -0.3f, 0}, contactEdge, 0.571120f, {0, 0.435890f, 0.9f},
       {-1.547034f - 1, 0.435890f - 0.243000f, 0.9f + 0.117690f}},
      // Leads to the corner B, which is met, but later than edge AB (A lies in front of the
      // corner's touching plane). Edge AB: y = sqrt(0.51) = 0.714143 after (0.8 - y) / 0.5 =
      // 0.171714 of the motion, at x = -0.121714; 0.171714 * sqrt(1.25) = 0.191982 along it.
      {"corner rejected, edge met", {0.05f, 0.8f, 0.7f}, {-1, -0.5f, 0}, contactEdge, 0.191982f,
       {0, 0.714143f, 0.7f}, {-0.121714f - 1, 0.714143f - 0.245000f, 0.7f + 0.249950f}},
      // Leads to edge AB, whose line the sphere meets beyond B (x = 0.185786); B itself is
      // met: with u = (2, -1, -1) / sqrt(6), t = 1.6 / sqrt(6) - sqrt(2.56 / 6 - 0.28) = 0.270226,
      // the centre then at (0.220642, 0.689679, 0.689679), which is also the normal.
      {"edge met beyond its end, corner met", {0, 0.8f, 0.8f}, {1, -0.5f, -0.5f}, contactVertex, 0.270226f,
       {0.220642f, 0.689679f, 0.689679f}, {0.220642f + 1.103489f, 0.689679f - 0.176511f, 0.689679f - 0.176511f}},
      // 0.999995 above the plane: no overlap (that needs 0.99999), and the plane is met
      // 0.000005 / 0.196116 = 0.0000255 behind the start, beyond the face's 0.00002. Touching
      // now; the slide drops the downward part.
      {"between the overlap and face limits", {-3, 0.999995f, -1}, {1, -0.2f, 0}, contactFace, 0, {0, 1, 0},
       {-2, 0.999995f, -1}},
      // The plane is parallel to the motion; edge AB is met at z = sqrt(1 - 0.25) = 0.866025,
      // after 3 - 0.866025 = 2.133975. v.n = -3.464102.
      {"plane parallel to the motion, edge met", {-1, 0.5f, 3}, {0, 0, -4}, contactEdge, 2.133975f,
       {0, 0.5f, 0.866025f}, {-1, 0.5f + 1.732051f, 0.866025f - 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SweepSolver solver;
    const std::vector<CollisionRecord> records = solver.Gather(Corner(), CollisionRay(c.start, c.motion));
    EXPECT_EQ(records.size(), 1u);
    if (records.size() == 1) {
      EXPECT_EQ(records[0].contactType, c.type);
      EXPECT_NEAR(records[0].distance, c.distance, 1e-5f);
      EXPECT_TRUE(Near(records[0].slidingPlane.UnitVector(), c.normal, 1e-5f));
    }
    // Touch, slide; the triangle is skipped by the next pass, which finds nothing else.
    const Result r = Sweep(solver, Corner(), c.start, c.motion);
    EXPECT_TRUE(r.collided);
    EXPECT_TRUE(Near(r.reached, c.reached));
  }
}

TEST(SweepContactTest, ACornerIsCheckedAgainstBothNeighbours) {
  // The floor triangle again, its corners ordered C, A, B: B is the last corner, and the
  // outline point nearest to where the sphere meets the plane is B as the start of edge B-C.
  // With u = (1, -1, -1.5) / sqrt(4.25) the line of B-C (direction (-1, 0, -1) / sqrt(2)) is met
  // at t = 0.440887, 0.004901 along it from B; the corner B itself only at t = 0.440923. The
  // corner's plane (normal (0.113879, 0.986121, -0.120819)) has C 0.027758 in front of it:
  // sliding along it would lead into the triangle, which the next pass skips.
  const std::vector<CollisionPolygon> floor = {CollisionPolygon({-4, 0, -4}, {-4, 0, 0}, {0, 0, 0})};
  const D3DXVECTOR3 start(-0.1f, 1.2f, 0.2f), motion(1, -1, -1.5f);
  SweepSolver solver;
  const std::vector<CollisionRecord> records = solver.Gather(floor, CollisionRay(start, motion));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].contactType, contactEdge);
  EXPECT_NEAR(records[0].distance, 0.440887f, 1e-5f);
  EXPECT_TRUE(Near(records[0].slidingPlane.UnitVector(), {0.117327f, 0.986138f, -0.117327f}, 1e-5f));
  for (const D3DXVECTOR3& corner : floor[0].vertices) EXPECT_LE(records[0].slidingPlane.SignedDistance(corner), 1e-5f);
  // The slide: v.n = -0.692820, v - (v.n) n = (1.081287, -0.316783, -1.581287), from the
  // centre at the touch, (0.113862, 0.986138, -0.120792).
  const Result r = Sweep(solver, floor, start, motion);
  EXPECT_TRUE(Near(r.reached, {1.195148f, 0.669355f, -1.702079f}));
}

TEST(SweepContactTest, ACreaseAlongNoAxisIsFollowed) {
  // Wall 1: the plane x = 0 facing -x. Wall 2: the plane -0.6 y - 0.8 z = 0 facing (0, -0.6,
  // -0.8). They meet along the line (0, 0.8, -0.6) through the origin.
  const std::vector<CollisionPolygon> walls = {
      Facing({0, -50, -50}, {0, 100, -50}, {0, -50, 100}, {-1, 0, 0}),
      Facing({-50, -40, 30}, {100, -40, 30}, {-50, 80, -60}, {0, -0.6f, -0.8f})};
  // Distances 2 and 1.8 from the walls, closing at 1 and 0.8 per unit of (1, 0, 1): both
  // touched after 1 of the 1.5 units, the centre then at (-1, 0, -1.25).
  SweepSolver solver;
  const Result r = Sweep(solver, walls, {-2, 0, -2.25f}, {1.5f, 0, 1.5f});
  // The crease keeps the motion's part along its line: (0, 0.8, -0.6) * -0.9. (Scaling each
  // component by the line's absolute components gives (0, 0, 1.5), 0.2 behind wall 2.)
  EXPECT_TRUE(Near(r.lastMotion, {0, -0.72f, 0.54f}));
  EXPECT_TRUE(Near(r.reached, {-1, -0.72f, -1.25f + 0.54f}));
  EXPECT_NEAR(walls[1].plane.SignedDistance(r.reached), 1, 1e-4f);
  EXPECT_NEAR(walls[0].plane.SignedDistance(r.reached), 1, 1e-4f);
}

TEST(SweepContactTest, TheSweepStaysWithinItsReach) {
  // A floor, and a 30-degree ramp up along +x from x0 = 3.85 - sqrt(3) = 2.117949.
  std::vector<CollisionPolygon> scene = Floor();
  scene.push_back(Facing({2.117949f, 0, -10}, {2.117949f, 0, 10}, {3.85f, 1, 0}, {-0.5f, 0.866025f, 0}));
  SweepSolver solver;
  // The floor is met after 0.9 of the motion (x = 0.9); the slide (1, 0, 0) meets the ramp
  // after 0.95 (x = 1.85, 1 from the ramp's plane); the slide up the ramp is (1, 0, 0) less its
  // part along the normal (-0.5, 0.866025, 0): (0.75, 0.433013, 0), which would end at x =
  // 2.6. The centre may go 2 motion lengths, 2 sqrt(1.01) = 2.009975, from the start: it
  // stops after (2.009975 - 1.85) / 0.75 = 0.213300 of that slide.
  const Result r = Sweep(solver, scene, {0, 1.09f, 0}, {1, -0.1f, 0});
  EXPECT_TRUE(r.collided);
  EXPECT_TRUE(Near(r.reached, {2.009975f, 1 + 0.213300f * 0.433013f, 0}));
  EXPECT_TRUE(Near(r.lastMotion, {0.75f, 0.433013f, 0}));
}

}  // namespace
