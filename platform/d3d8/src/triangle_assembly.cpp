// Triangle assembly: corners by primitive type, clipping of triangles that leave the view
// volume (a fan of the clipped polygon, first corner shared), set-up into a store.
#include "triangle_assembly.h"

namespace d3d8sw {

// A list uses whole groups of three, so 7 vertices give 2 triangles and the leftover vertex is
// ignored. Strips and fans, like any type other than a list, give one triangle per vertex after
// the first two, so 5 vertices give 3 and fewer than 3 give 0.
uint64_t TriangleAssembly::triangleCount(D3DPRIMITIVETYPE type, uint64_t vertexCount) {
  if (type == D3DPT_TRIANGLELIST) return vertexCount / 3;
  return vertexCount >= 3 ? vertexCount - 2 : 0;
}

// Without an index buffer the element number is the vertex number. Adding `base` and subtracting
// `lowest` turns it into a position in the arrays: index 7, base 100 and lowest 95 give 12.
uint32_t TriangleAssembly::vertex(uint64_t element) const {
  const uint64_t number = indices ? readIndex(indices, indexSize, element) : element;
  return static_cast<uint32_t>(number + base - lowest);
}

void TriangleAssembly::corners(uint64_t triangle, uint32_t out[3]) const {
  switch (type) {
    case D3DPT_TRIANGLELIST:
      out[0] = vertex(3 * triangle);
      out[1] = vertex(3 * triangle + 1);
      out[2] = vertex(3 * triangle + 2);
      break;
    case D3DPT_TRIANGLESTRIP:
      // Every second triangle of a strip is reversed so that all keep one winding.
      out[0] = vertex(triangle + (triangle % 2));
      // Triangle 0 takes elements 0, 1, 2 and triangle 1 takes 2, 1, 3: the first two elements
      // swap on odd triangles.
      out[1] = vertex(triangle + 1 - (triangle % 2));
      out[2] = vertex(triangle + 2);
      break;
    // Every fan triangle t shares element 0 and takes elements t + 1 and t + 2.
    default:  // fan
      out[0] = vertex(0);
      out[1] = vertex(triangle + 1);
      out[2] = vertex(triangle + 2);
      break;
  }
}

int TriangleAssembly::screenFan(const uint32_t c[3], ScreenVertex* clipped, const ScreenVertex** fan) const {
  // Corners already projected are used in place, with nothing copied and no clipping.
  if (pretransformed || (done[c[0]] && done[c[1]] && done[c[2]])) {
    for (int i = 0; i < 3; ++i) fan[i] = &screenVertices[c[i]];
    return 3;
  }
  ClipVertex polygon[kMaxClipCorners], scratch[kMaxClipCorners];
  // The clipped corners are read back from `polygon`. When n is 0 the fan is empty and callers
  // make no triangle of this primitive.
  for (int i = 0; i < 3; ++i) polygon[i] = clipVertices[c[i]];
  const int n = clipPolygon(state, polygon, 3, scratch);
  for (int i = 0; i < n; ++i) {
    projectVertex(state, polygon[i], &clipped[i]);
    fan[i] = &clipped[i];
  }
  return n;
}

uint64_t TriangleAssembly::assemble(uint64_t first, uint64_t end, TriangleStore& store, long* pixels) const {
  const size_t valueCount = static_cast<size_t>(triangleValueCount(state));
  ScreenVertex clipped[kMaxClipCorners];
  const ScreenVertex* fan[kMaxClipCorners];
  // Counted in locals and stored once: other threads fill the neighbouring stores.
  size_t count = store.count, valuesUsed = store.valuesUsed;
  long covered = 0;
  uint64_t p = first;
  for (; p < end; ++p) {
    // Room for the worst clipping result is checked before each primitive, so a primitive's
    // triangles never straddle stores. On a full store the returned p lets the caller resume with
    // this same primitive.
    if (!TriangleStore::hasRoomForPrimitive(count, valuesUsed, valueCount)) break;
    uint32_t c[3];
    corners(p, c);
    const int n = screenFan(c, clipped, fan);
    for (int i = 1; i + 1 < n; ++i) {
      Triangle& t = store.triangles[count];
      // A rejected fan triangle leaves `count` and `valuesUsed` unchanged, so the next one reuses
      // the same record and value slots.
      if (!setupTriangle(state, target, *fan[0], *fan[i], *fan[i + 1], &t, store.values.get() + valuesUsed))
        continue;
      t.draw = draw;
      store.bin(t);
      ++count;
      valuesUsed += valueCount;
      // The count is of inclusive bounding-box pixels, widened to long before multiplying: minX
      // 10, maxX 13, minY 0 and maxY 1 give 4 × 2 = 8.
      covered += static_cast<long>(t.maxX - t.minX + 1) * (t.maxY - t.minY + 1);
    }
  }
  store.count = count;
  store.valuesUsed = valuesUsed;
  *pixels += covered;
  return p;
}

void TriangleAssembly::drawUnfilled(uint64_t first, uint64_t end) const {
  ScreenVertex clipped[kMaxClipCorners];
  const ScreenVertex* fan[kMaxClipCorners];
  // Set-up needs somewhere to write the interpolated values; they are discarded.
  float values[3 * kMaxVaryings + 4 * kMaxTextureStages];
  for (uint64_t p = first; p < end; ++p) {
    uint32_t c[3];
    corners(p, c);
    const int n = screenFan(c, clipped, fan);
    for (int i = 1; i + 1 < n; ++i) {
      const ScreenVertex& a = *fan[0];
      const ScreenVertex& b = *fan[i];
      const ScreenVertex& d = *fan[i + 1];
      Triangle culled;  // set up only to be culled as a filled triangle would be
      if (!setupTriangle(state, target, a, b, d, &culled, values)) continue;
      // In point mode each fan triangle draws its own three corners, so a corner shared by several
      // triangles is drawn again for each of them.
      if (state.fillMode == D3DFILL_POINT) {
        rasterPoint(state, target, a);
        rasterPoint(state, target, b);
        rasterPoint(state, target, d);
      } else {
        // The edges are a-b, b-d, d-a, each drawn with the state's last-pixel setting.
        rasterLine(state, target, a, b, state.lastPixel);
        rasterLine(state, target, b, d, state.lastPixel);
        rasterLine(state, target, d, a, state.lastPixel);
      }
    }
  }
}

}  // namespace d3d8sw
