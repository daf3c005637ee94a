// The ellipsoid sweep on a 50k-triangle level: scripted walks over stairs, ramps, walls and
// corners, ledges and falls; time per move, iterations, candidate triangles, and the
// closest any triangle came to the ellipsoid (1 in unit space means touching, less means
// penetration).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "collision_bench_support.h"
#include "collision_sweep.h"

namespace {

// The grid covers extent = 78.5 units along x and z.
constexpr int cells = 157;  // 2 x 157 x 157 = 49298 triangles
constexpr float cell = 0.5f;
constexpr float extent = cells * cell;

// Four quarters along x: stairs, a ramp, walls with corners, a ledge over a drop.
float Height(float x, float z) {
  // Stairs: the height jumps by 0.2 at each whole z, so z = 7.3 gives 1.4.
  if (x < 20) return std::floor(z) * 0.2f;
  // Flat until z = 20, then rising 0.35 per unit: z = 30 gives 3.5.
  if (x < 40) return std::max(0.0f, 0.35f * (z - 20));
  // Blocks of 6 by 6, 4 high where the block indices' sum divides by 3: at x = 45, z = 8 the
  // indices are 7 and 1, the sum 8, so the floor is 0.
  if (x < 60) return ((static_cast<int>(x / 6) + static_cast<int>(z / 6)) % 3 == 0) ? 4.0f : 0.0f;
  // A ledge 3 high for z below 40 and a drop to 0 beyond.
  return z < 40 ? 3.0f : 0.0f;
}

std::vector<BenchTriangle> Level() {
  std::vector<BenchTriangle> triangles;
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      const float x0 = static_cast<float>(i) * cell, x1 = x0 + cell;
      const float z0 = static_cast<float>(j) * cell, z1 = z0 + cell;
      // Heights are sampled only at cell corners, so a jump in Height becomes a steep triangle
      // across one 0.5-wide cell, not a vertical wall.
      const D3DXVECTOR3 a(x0, Height(x0, z0), z0), b(x0, Height(x0, z1), z1), c(x1, Height(x1, z1), z1),
          d(x1, Height(x1, z0), z0);
      triangles.push_back({a, b, c});  // facing up
      triangles.push_back({a, c, d});
    }
  }
  return triangles;
}

// The values are taken by copy, so sorting leaves the caller's series in move order.
double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  // The index is floor(p·size), clamped to the last: with 2000 moves, p = 0.99 picks index 1980,
  // and p = 1.0 clamps 2000 to 1999, the maximum.
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace

void RunSweepLevel() {
  const std::vector<BenchTriangle> level = Level();
  BenchCollider collider(level, 8);
  collider.BuildBSPTree();
  const D3DXVECTOR3 radius(0.3f, 0.8f, 0.3f);
  // The level in unit space, for the penetration check.
  std::vector<PolygonInfoItem> unitLevel(level.size());
  for (size_t i = 0; i < level.size(); ++i) {
    // Dividing each coordinate by its radius turns the ellipsoid into a unit sphere, so a squared
    // distance under 1 from the scaled centre means a triangle inside it.
    const auto unit = [&](const D3DXVECTOR3& v) { return D3DXVECTOR3(v.x / radius.x, v.y / radius.y, v.z / radius.z); };
    unitLevel[i].vertex0 = unit(level[i].a);
    unitLevel[i].vertex1 = unit(level[i].b);
    unitLevel[i].vertex2 = unit(level[i].c);
    unitLevel[i].edge1 = unitLevel[i].vertex1 - unitLevel[i].vertex0;
    unitLevel[i].edge2 = unitLevel[i].vertex2 - unitLevel[i].vertex0;
  }

  SweepSolver solver;
  std::vector<CollisionPolygon> polygons;
  // Sized before the loop, so this first growth is not among the counted allocations.
  polygons.reserve(4096);
  Zyl_List candidates;
  candidates.Allocate(4096);
  std::vector<double> times, iterations, counts;
  double closest = 1e30;
  D3DXVECTOR3 closestFrom(0, 0, 0), closestMove(0, 0, 0);
  uint64_t allocations = 0;
  // A fixed seed gives the same headings, and so the same moves, in every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> turn(0, 6.2831853f);
  const float walkers[][2] = {{5, 5},  {15, 30}, {25, 10}, {35, 40}, {45, 8},
                              {55, 50}, {65, 30}, {75, 38}};  // x, z: two per quarter
  for (const auto& w : walkers) {
    // The ellipsoid's lowest point starts half a unit above the ground under the walker.
    D3DXVECTOR3 position(w[0], Height(w[0], w[1]) + radius.y + 0.5f, w[1]);
    float heading = turn(random);
    for (int step = 0; step < 250; ++step) {
      // A new heading every 40 steps; 250 steps for each of the 8 walkers make 2000 moves.
      if (step % 40 == 0) heading = turn(random);
      // 0.15 across and 0.12 down each step, so |move| is about 0.192.
      const D3DXVECTOR3 move(0.15f * std::cos(heading), -0.12f, 0.15f * std::sin(heading));
      const D3DXVECTOR3 start = position;
      const auto started = std::chrono::steady_clock::now();
      const uint64_t before = AllocationCount();
      // The response's query box: the position widened by the sweep's reach (twice the move) and the radii.
      const float e = sweepReach * D3DXVec3Length(&move);
      // With |move| ≈ 0.192 the box reaches sweepReach·0.192 past the position, plus 0.3 across
      // and 0.8 up and down.
      D3DXVECTOR3 lo = position - D3DXVECTOR3(e, e, e) - radius, hi = position + D3DXVECTOR3(e, e, e) + radius;
      candidates.ClearItems();
      collider.AddBoxCollisionPolygonsToList(&candidates, &lo, &hi);
      polygons.clear();
      for (int k = 0; k < candidates.GetItemCount(); ++k) {
        const PolygonInfoItem* p =
            collider.GetPolygonInfoItem(static_cast<unsigned long>(reinterpret_cast<intptr_t>(candidates.GetItem(k))));
        polygons.emplace_back(p->vertex0, p->vertex1, p->vertex2);
      }
      D3DXVECTOR3 reached, last;
      bool collided = false;
      solver.Sweep(radius, polygons, CollisionRay(position, move), reached, last, collided, 30);
      // The first move sizes the solver's reused buffers.
      if (times.size() > 0) allocations += AllocationCount() - before;
      // The clock is read right after the sweep, so the penetration check below is not timed.
      times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
      iterations.push_back(solver.GetLastIterations());
      counts.push_back(static_cast<double>(polygons.size()));
      position = reached;
      const D3DXVECTOR3 centre(position.x / radius.x, position.y / radius.y, position.z / radius.z);
      // Starting from closest means only a move that beats every earlier one is recorded.
      double moveClosest = closest;
      // Every triangle of the level is checked, not just the candidates, so a triangle the box
      // query missed would still show up here.
      for (PolygonInfoItem& t : unitLevel) {
        moveClosest = std::min(moveClosest, static_cast<double>(collider.SqrDistancePointPoly(centre, &t)));
      }
      if (moveClosest < closest) {
        closest = moveClosest;
        closestFrom = start;
        closestMove = move;
      }
      // Walked off the level: back to the start.
      if (position.x < 1 || position.z < 1 || position.x > extent - 1 || position.z > extent - 1 || position.y < -5) {
        // The walker restarts where it began, keeping its current heading.
        position = D3DXVECTOR3(w[0], Height(w[0], w[1]) + radius.y + 0.5f, w[1]);
      }
    }
  }
  std::printf("Sweep on the level (%zu triangles, radii 0.3 0.8 0.3, %zu moves, tree of %d nodes):\n",
              level.size(), times.size(), collider.GetTreeNodeCount());
  std::printf("  time per move (box query + sweep): median %.1f us, 99th percentile %.1f us\n",
              Percentile(times, 0.5), Percentile(times, 0.99));
  std::printf("  iterations: median %.0f, 99th percentile %.0f, most %.0f\n", Percentile(iterations, 0.5),
              Percentile(iterations, 0.99), Percentile(iterations, 1.0));
  std::printf("  candidate triangles: median %.0f, 99th percentile %.0f\n", Percentile(counts, 0.5),
              Percentile(counts, 0.99));
  // Squared distances are kept throughout; the square root is taken only here and compared with 1
  // - sweepSinkTolerance.
  std::printf("  closest distance kept from any triangle in unit space: %.6f (%s: touching is 1, the sweep lets a "
              "triangle come %g closer), in the move from (%.3f, %.3f, %.3f) by (%.3f, %.3f, %.3f)\n",
              std::sqrt(closest), std::sqrt(closest) >= 1 - sweepSinkTolerance ? "no penetration" : "PENETRATION",
              sweepSinkTolerance, closestFrom.x, closestFrom.y, closestFrom.z, closestMove.x, closestMove.y,
              closestMove.z);
  std::printf("  allocations during moves after the first (buffers growing to a new largest candidate count): %llu\n",
              static_cast<unsigned long long>(allocations));
}
