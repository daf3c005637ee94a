// Primitive assembly of one draw's triangles: the vertex numbers of each triangle of a
// list, strip or fan, clipping where a corner lies outside the view volume, then set-up.
// Any range of triangles can be assembled on its own, so threads can share a draw.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "pipeline.h"
#include "triangle_store.h"

namespace d3d8sw {

// Element `i` of a 16- or 32-bit index buffer.
inline uint32_t readIndex(const uint8_t* indices, int indexSize, uint64_t i) {
  if (indexSize == 4) {
    uint32_t value;
    std::memcpy(&value, indices + i * 4, 4);
    return value;
  }
  uint16_t value;
  std::memcpy(&value, indices + i * 2, 2);
  return value;
}

struct TriangleAssembly {
  const DrawState& state;
  const RenderTarget& target;
  D3DPRIMITIVETYPE type;        // a triangle list, strip or fan
  const uint8_t* indices;       // null: vertices in order from `base`
  int indexSize;                // 2 or 4
  uint64_t base;                // added to each index (or the first vertex)
  uint64_t lowest;              // vertex number of element 0 of the arrays below
  bool pretransformed;
  const ClipVertex* clipVertices;      // null for pre-transformed vertices
  const ScreenVertex* screenVertices;  // valid where done[i] (or pretransformed)
  const uint8_t* done;                 // inside the view volume, projected
  uint32_t draw;                       // the record the triangles are shaded with (set by the device)

  // Triangles the draw has for `vertexCount` vertices.
  static uint64_t triangleCount(D3DPRIMITIVETYPE type, uint64_t vertexCount);

  // Sets up triangles [first, end) into `store` in order, adding their bounding-box pixels
  // to `pixels`; stops before a triangle the store may have no room for and returns the
  // first triangle not assembled (end when all were).
  uint64_t assemble(uint64_t first, uint64_t end, TriangleStore& store, long* pixels) const;
  // Draws triangles [first, end) at once as edges or corner points (the fill mode's).
  void drawUnfilled(uint64_t first, uint64_t end) const;

 private:
  uint32_t vertex(uint64_t element) const;  // position in the arrays of the draw's element
  void corners(uint64_t triangle, uint32_t out[3]) const;
  // The triangle in screen space as a fan: `fan` receives its corners (3 when it lies
  // inside the view volume, 0 or 3 to kMaxClipCorners when clipped, projected into
  // `clipped`), fan triangle i being (0, i + 1, i + 2). Returns the corner count.
  int screenFan(const uint32_t corner[3], ScreenVertex* clipped, const ScreenVertex** fan) const;
};

}  // namespace d3d8sw
