// Shared pieces of the collision benchmark: triangles handed straight to a collision object
// (no engine: the collection is replaced), and an allocation counter.
#pragma once

#include <cstdint>
#include <vector>

#include "hux_dx8_collision_object.h"

struct BenchTriangle {
  D3DXVECTOR3 a, b, c;
};

// A collision object over given triangles; leaf count INT_MAX makes its tree one leaf, so
// every query loops over all triangles with the same triangle tests.
class BenchCollider : public Hux_DX8_CollisionObject {
 public:
  BenchCollider(const std::vector<BenchTriangle>& triangles, int leafCount) : triangles(triangles) {
    SetTreePolyLeafCount(leafCount);
  }
  bool BuildPolygonList(D3DXVECTOR3* min, D3DXVECTOR3* max) override {
    geometryStamp = 0;
    for (size_t i = 0; i < triangles.size(); ++i) {
      const BenchTriangle& t = triangles[i];
      if (!AddPolygon(t.a, t.b, t.c, static_cast<uint16_t>(i * 3), min, max)) return false;
    }
    return true;
  }

 private:
  std::vector<BenchTriangle> triangles;
};

// Allocations made by this process so far (operator new).
uint64_t AllocationCount();

// Runs the scripted ellipsoid moves on a 50k-triangle level and prints their figures.
void RunSweepLevel();
