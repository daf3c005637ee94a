// Collision queries: the box tree against a loop over all triangles and against Embree on
// the same random triangles and segments; answers are compared before anything is timed.
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>

#include "collision_bench_support.h"

namespace {

// A segment runs from start to start + dir, so the length of dir is the segment's length, and
// every query below reads it that way.
struct Segment {
  D3DXVECTOR3 start, dir;
};
struct Sphere {
  D3DXVECTOR3 centre;
  float radius;
};

// Triangles of size about 1 at a constant density: the cube's side grows with the count.
struct RandomScene {
  // Seeding with the count gives each size the same scene in every run and every construction, so
  // Verify and the benchmarks at one size see identical triangles, segments and spheres.
  explicit RandomScene(int count) {
    std::mt19937 random(static_cast<unsigned>(count));
    // The cube's volume is side³ = 8·count, one triangle per 8 cubic units: 1000 triangles give a
    // side of 20, and 100000 give about 92.8.
    side = 2.0f * std::cbrt(static_cast<float>(count));
    std::uniform_real_distribution<float> place(0, side), corner(-1, 1), reach(-side / 4, side / 4),
        size(0.2f, 1.5f);
    for (int i = 0; i < count; ++i) {
      const D3DXVECTOR3 p(place(random), place(random), place(random));
      // The other two corners lie within 1 of p on each axis, so each triangle stays near its
      // placed corner.
      triangles.push_back({p, p + D3DXVECTOR3(corner(random), corner(random), corner(random)),
                           p + D3DXVECTOR3(corner(random), corner(random), corner(random))});
    }
    // The query sets have 4096 entries whatever the count; the benchmark loops wrap their index
    // with & 4095, which depends on this size being a power of two.
    for (int i = 0; i < 4096; ++i) {
      // Starts lie anywhere in the cube and directions reach up to side/4 on each axis, so a
      // segment may leave the cube.
      segments.push_back({{place(random), place(random), place(random)}, {reach(random), reach(random), reach(random)}});
      spheres.push_back({{place(random), place(random), place(random)}, size(random)});
    }
  }
  float side = 0;
  std::vector<BenchTriangle> triangles;
  std::vector<Segment> segments;
  std::vector<Sphere> spheres;
};

struct EmbreeScene {
  // Only a pointer to the caller's triangles is kept, and Sphere reads them by primitive index, so
  // the vector must outlive this object.
  explicit EmbreeScene(const std::vector<BenchTriangle>& triangles) : source(&triangles) {
    // A single-thread device keeps Embree's build and queries off worker threads.
    device = rtcNewDevice("threads=1");
    scene = rtcNewScene(device);
    RTCGeometry mesh = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                 3 * sizeof(float), triangles.size() * 3));
    auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                   3 * sizeof(unsigned), triangles.size()));
    // Every triangle gets its own three vertices and the indices 3i, 3i+1, 3i+2, so Embree's
    // primitive ID equals the triangle's position in the vector, which Sphere's callback relies
    // on.
    for (size_t i = 0; i < triangles.size(); ++i) {
      const D3DXVECTOR3* corners[3] = {&triangles[i].a, &triangles[i].b, &triangles[i].c};
      for (int k = 0; k < 3; ++k) {
        vertices[9 * i + 3 * k] = corners[k]->x;
        vertices[9 * i + 3 * k + 1] = corners[k]->y;
        vertices[9 * i + 3 * k + 2] = corners[k]->z;
        indices[3 * i + k] = static_cast<unsigned>(3 * i + k);
      }
    }
    rtcCommitGeometry(mesh);
    rtcAttachGeometry(scene, mesh);
    // The scene holds its own reference to the attached geometry, so the destructor releases only
    // the scene and the device.
    rtcReleaseGeometry(mesh);
    rtcCommitScene(scene);
  }
  ~EmbreeScene() {
    rtcReleaseScene(scene);
    rtcReleaseDevice(device);
  }
  // The nearest hit's distance from the start, or -1.
  float Nearest(const Segment& s) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit hit{};
    // The fields run origin, tnear 0, direction, time, tfar 1, mask, id, flags; with tfar 1 in
    // units of dir, the ray stops at the segment's end.
    hit.ray = {s.start.x, s.start.y, s.start.z, 0, s.dir.x, s.dir.y, s.dir.z, 0, 1, 0xFFFFFFFF, 0, 0};
    hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(scene, &context, &hit);
    if (hit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return -1;
    // tfar comes back as the hit's parameter in units of dir, so it is scaled by dir's length: a
    // dir of length 5 hit at tfar 0.4 gives a distance of 2.
    return hit.ray.tfar * D3DXVec3Length(&s.dir);
  }
  bool Any(const Segment& s) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRay ray{s.start.x, s.start.y, s.start.z, 0, s.dir.x, s.dir.y, s.dir.z, 0, 1, 0xFFFFFFFF, 0, 0};
    rtcOccluded1(scene, &context, &ray);
    // rtcOccluded1 sets tfar to negative infinity when anything blocks the ray and leaves it at 1
    // otherwise.
    return ray.tfar < 0;
  }
  // Whether a triangle is closer to the centre than the radius (the same point-triangle
  // distance as the collision object's, on the primitives Embree's tree hands over).
  bool Sphere(const ::Sphere& s, BenchCollider& distances) const {
    struct Query {
      BenchCollider* distances;
      const std::vector<BenchTriangle>* triangles;
      D3DXVECTOR3 centre;
      float radiusSquared;
      bool found;
    } q{&distances, source, s.centre, s.radius * s.radius, false};
    // The query radius limits which primitives Embree's tree hands to the callback; the callback
    // still makes the exact distance test.
    RTCPointQuery query{s.centre.x, s.centre.y, s.centre.z, 0, s.radius};
    RTCPointQueryContext context;
    rtcInitPointQueryContext(&context);
    rtcPointQuery(scene, &query, &context, [](RTCPointQueryFunctionArguments* args) {
      auto* q = static_cast<Query*>(args->userPtr);
      // After the first hit, later calls return at once.
      if (q->found) return false;
      const BenchTriangle& t = (*q->triangles)[args->primID];
      PolygonInfoItem item;
      item.vertex0 = t.a;
      item.vertex1 = t.b;
      item.vertex2 = t.c;
      item.edge1 = t.b - t.a;
      item.edge2 = t.c - t.a;
      if (q->distances->SqrDistancePointPoly(q->centre, &item) < q->radiusSquared) {
        q->found = true;
        args->query->radius = 0;  // nothing more to find
        // Returning true tells Embree that the query radius was changed.
        return true;
      }
      return false;
    }, &q);
    return q.found;
  }

  const std::vector<BenchTriangle>* source;
  RTCDevice device;
  RTCScene scene;
};

struct Fixture {
  explicit Fixture(int count)
      : scene(count), tree(scene.triangles, 8), loop(scene.triangles, INT_MAX), embree(scene.triangles) {
    // Embree builds in its constructor, but both collision objects need BuildBSPTree before any
    // query.
    tree.BuildBSPTree();
    loop.BuildBSPTree();
  }
  float Nearest(BenchCollider& c, const Segment& s) {
    // Both callers read a -1 still in distance after the call as a miss.
    float distance = -1;
    D3DXVECTOR3 start = s.start, dir = s.dir;
    // The final true here, against false in Any, is the only difference between the nearest and
    // the any-hit query.
    c.GetRayCollisionWithNode(&start, &dir, D3DXVec3Length(&dir), c.GetRootNode(), distance, nullptr, nullptr, true);
    return distance;
  }
  bool Any(BenchCollider& c, const Segment& s) {
    float distance = -1;
    D3DXVECTOR3 start = s.start, dir = s.dir;
    c.GetRayCollisionWithNode(&start, &dir, D3DXVec3Length(&dir), c.GetRootNode(), distance, nullptr, nullptr, false);
    return distance != -1;
  }
  bool Sphere(BenchCollider& c, const ::Sphere& s) {
    D3DXVECTOR3 centre = s.centre;
    return c.GetIfSphereCollisionWithNode(&centre, s.radius, s.radius * s.radius, c.GetRootNode());
  }

  RandomScene scene;
  BenchCollider tree, loop;
  EmbreeScene embree;
};

// Fixtures are cached per count for the whole run, so Verify builds each scene once and the
// benchmarks at the same count reuse it; none is freed before exit.
Fixture& SceneOf(int count) {
  static std::map<int, std::unique_ptr<Fixture>> fixtures;
  auto& f = fixtures[count];
  if (!f) f = std::make_unique<Fixture>(count);
  return *f;
}

// Compares the three on every segment and sphere; prints the disagreements.
void Verify(int count) {
  Fixture& f = SceneOf(count);
  int hits = 0, loopDiff = 0, embreeHit = 0, embreeDistance = 0, anyDiff = 0, sphereDiff = 0, sphereHits = 0;
  for (const Segment& s : f.scene.segments) {
    const float tree = f.Nearest(f.tree, s), loop = f.Nearest(f.loop, s), embree = f.embree.Nearest(s);
    hits += tree >= 0;
    loopDiff += tree != loop;
    embreeHit += (tree >= 0) != (embree >= 0);
    // Distances count as different when they differ by more than 1e-4·(1 + tree): at a distance of
    // 10 the allowed gap is 0.0011.
    embreeDistance += tree >= 0 && embree >= 0 && std::fabs(tree - embree) > 1e-4f * (1 + tree);
    // Each any-hit query is checked against the hit or miss of the same object's nearest query.
    anyDiff += f.Any(f.tree, s) != (tree >= 0) || f.embree.Any(s) != (embree >= 0);
  }
  for (const Sphere& s : f.scene.spheres) {
    const bool tree = f.Sphere(f.tree, s);
    sphereHits += tree;
    // Embree's sphere test borrows f.tree only for its distance function; a disagreement with the
    // loop, with Embree or with both counts once.
    sphereDiff += tree != f.Sphere(f.loop, s) || tree != f.embree.Sphere(s, f.tree);
  }
  std::printf("%6d triangles: %zu segments (%d hit): tree vs loop differ %d; vs Embree hit/miss differ %d, "
              "distance differs %d; any-hit differs %d | %zu spheres (%d hit): differ %d | tree %d nodes, "
              "%d avg per leaf, built in %d ms\n",
              count, f.scene.segments.size(), hits, loopDiff, embreeHit, embreeDistance, anyDiff,
              f.scene.spheres.size(), sphereHits, sphereDiff, f.tree.GetTreeNodeCount(),
              f.tree.GetAvarageLeafPolyCount(), f.tree.GetCreationTime());
  // No allocation per query once the tree is built.
  Zyl_List list;
  list.Allocate(4096);  // the caller's list, grown once
  // The counter is read after the list's allocation, so a nonzero count comes from the queries
  // alone.
  const uint64_t before = AllocationCount();
  for (const Segment& s : f.scene.segments) benchmark::DoNotOptimize(f.Nearest(f.tree, s));
  for (const Sphere& s : f.scene.spheres) benchmark::DoNotOptimize(f.Sphere(f.tree, s));
  for (const Sphere& s : f.scene.spheres) {
    list.ClearItems();
    D3DXVECTOR3 lo = s.centre - D3DXVECTOR3(1, 1, 1), hi = s.centre + D3DXVECTOR3(1, 1, 1);
    f.tree.AddBoxCollisionPolygonsToList(&list, &lo, &hi);
  }
  // segments.size()·3 equals the number of queries made, because segments and spheres both have
  // 4096 entries.
  std::printf("        allocations during %zu segment, sphere and box queries: %llu\n",
              f.scene.segments.size() * 3, static_cast<unsigned long long>(AllocationCount() - before));
}

void BM_Build(benchmark::State& state) {
  RandomScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new collider each iteration means the timed work includes copying the triangles into it as
    // well as the build.
    BenchCollider c(scene.triangles, 8);
    benchmark::DoNotOptimize(c.BuildBSPTree());
  }
}
BENCHMARK(BM_Build)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EmbreeBuild(benchmark::State& state) {
  RandomScene scene(static_cast<int>(state.range(0)));
  // Each iteration builds a whole Embree scene, device creation included, and releases it at the
  // end of the statement.
  for (auto _ : state) EmbreeScene e(scene.triangles);
}
BENCHMARK(BM_EmbreeBuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

enum Who { tree, loop, embree };

template <Who who, bool nearest>
void BM_Segment(benchmark::State& state) {
  Fixture& f = SceneOf(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    // i++ & 4095 cycles through the 4096 segments, wrapping from 4096 back to 0, so consecutive
    // iterations query different segments.
    const Segment& s = f.scene.segments[i++ & 4095];
    if constexpr (who == embree) {
      benchmark::DoNotOptimize(nearest ? f.embree.Nearest(s) : (f.embree.Any(s) ? 1.0f : -1.0f));
    } else {
      // who is a template parameter, so the object is chosen at compile time.
      BenchCollider& c = who == tree ? f.tree : f.loop;
      benchmark::DoNotOptimize(nearest ? f.Nearest(c, s) : (f.Any(c, s) ? 1.0f : -1.0f));
    }
  }
  // One item per query, so items per second reads as queries per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Segment<tree, true>)->Name("Segment/nearest/tree")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Segment<loop, true>)->Name("Segment/nearest/loop")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Segment<embree, true>)->Name("Segment/nearest/embree")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Segment<tree, false>)->Name("Segment/any/tree")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Segment<embree, false>)->Name("Segment/any/embree")->Arg(1000)->Arg(10000)->Arg(100000);

template <Who who>
void BM_Sphere(benchmark::State& state) {
  Fixture& f = SceneOf(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const Sphere& s = f.scene.spheres[i++ & 4095];
    if constexpr (who == embree) {
      benchmark::DoNotOptimize(f.embree.Sphere(s, f.tree));
    } else {
      benchmark::DoNotOptimize(f.Sphere(who == tree ? f.tree : f.loop, s));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Sphere<tree>)->Name("Sphere/tree")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Sphere<loop>)->Name("Sphere/loop")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Sphere<embree>)->Name("Sphere/embree")->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

int main(int argc, char** argv) {
  std::printf("Answers on the same triangles, segments and spheres:\n");
  // Verify runs before benchmark::Initialize, so its report comes first and the benchmarks find
  // its fixtures already cached.
  for (int count : {1000, 10000, 100000}) Verify(count);
  RunSweepLevel();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
