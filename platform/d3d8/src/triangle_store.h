// Set-up triangles waiting for the flush, with the interpolated values they point into and
// per 64 x 64 tile the triangles that touch it. Each thread fills and bins into one store;
// the flush reads the stores' ranges in primitive order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "limits.h"
#include "pipeline.h"

namespace d3d8sw {

// Each on its own cache line: threads fill their stores side by side.
struct alignas(64) TriangleStore {
  // Neither array is ever reallocated: records point into `values`.
  std::unique_ptr<Triangle[]> triangles = std::make_unique_for_overwrite<Triangle[]>(kStoreTriangles);
  std::unique_ptr<float[]> values = std::make_unique_for_overwrite<float[]>(kStoreValues);
  size_t count = 0;
  size_t valuesUsed = 0;
  // Per tile (row by row, tilesX to a row) the triangles touching it, in the order stored.
  std::vector<std::vector<const Triangle*>> tiles;
  int tilesX = 0;

  void bin(const Triangle& t) {
    for (int ty = t.minY / kTileSize; ty <= t.maxY / kTileSize; ++ty)
      for (int tx = t.minX / kTileSize; tx <= t.maxX / kTileSize; ++tx)
        tiles[static_cast<size_t>(ty) * tilesX + tx].push_back(&t);
  }
  // Forgets everything stored after the first `keep` triangles and `keepValues` values.
  void truncate(size_t keep, size_t keepValues) {
    const Triangle* cut = triangles.get() + keep;
    for (auto& list : tiles)
      while (!list.empty() && list.back() >= cut) list.pop_back();
    count = keep;
    valuesUsed = keepValues;
  }

  // Room, beside `count` triangles and `valuesUsed` values, for every triangle clipping
  // can make of one more primitive.
  static bool hasRoomForPrimitive(size_t count, size_t valuesUsed, size_t valueCount) {
    return count + kMaxClippedTriangles <= kStoreTriangles &&
           valuesUsed + kMaxClippedTriangles * valueCount <= kStoreValues;
  }
  // Primitives that fit when each makes one triangle.
  size_t roomForUnclipped(size_t valueCount) const {
    const size_t byValues = valueCount > 0 ? (kStoreValues - valuesUsed) / valueCount : kStoreTriangles;
    return std::min(kStoreTriangles - count, byValues);
  }
  // Empty, binning into `tileCount` tiles, `tilesX` to a row.
  void clear(int tileCount, int columns) {
    count = valuesUsed = 0;
    if (tiles.size() != static_cast<size_t>(tileCount)) tiles.resize(static_cast<size_t>(tileCount));
    for (auto& list : tiles) list.clear();
    tilesX = columns;
  }
};

// A Clear recorded among the triangles: inclusive bounds, D3DCLEAR_ flags and values.
struct PendingClear {
  int x0, y0, x1, y1;
  DWORD flags;
  uint32_t color;
  uint32_t depth;  // quantised
  uint8_t stencil;
};
// The draw number of the record that stands for a clear among the triangles.
inline constexpr uint32_t kClearRecord = UINT32_MAX;

// Triangles [begin, end) of store `store` (or clear records, store -1), drawn in this
// order after the ranges before.
struct TriangleRange {
  const Triangle* begin;
  const Triangle* end;
  int store;
};

}  // namespace d3d8sw
