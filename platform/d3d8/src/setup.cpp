// Triangle setup: snapping to fixed point, culling, edge equations with the top-left
// fill rule, bounds, and barycentric gradients.
#include <algorithm>
#include <cmath>

#include "pipeline.h"

namespace d3d8sw {

namespace {

constexpr float kFixedScale = static_cast<float>(1 << kSubPixelBits);

bool usable(const ScreenVertex& v) {
  return std::fabs(v.x) < kMaxScreenCoordinate && std::fabs(v.y) < kMaxScreenCoordinate &&
         std::isfinite(v.z) && std::isfinite(v.invW);
}

// Nearest fixed-point value, halves away from zero (as lround). |v| < 2^20 (usable): the
// scaled value plus or minus a half is exact in double, so truncating it rounds.
int64_t snap(float v) {
  const double scaled = static_cast<double>(v * kFixedScale);
  return static_cast<int64_t>(scaled + std::copysign(0.5, scaled));
}

int64_t floorToPixel(int64_t fixed) { return fixed >> kSubPixelBits; }
int64_t ceilToPixel(int64_t fixed) { return -((-fixed) >> kSubPixelBits); }

}  // namespace

bool setupTriangle(const DrawState& state, const RenderTarget& target, const ScreenVertex& v0,
                   const ScreenVertex& v1, const ScreenVertex& v2, Triangle* t, float* values) {
  if (!usable(v0) || !usable(v1) || !usable(v2)) return false;
  const ScreenVertex* v[3] = {&v0, &v1, &v2};
  int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = snap(v[i]->x);
    y[i] = snap(v[i]->y);
  }
  // Positive area: clockwise on screen (y grows downwards).
  const int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (area == 0) return false;
  if (state.cullMode == D3DCULL_CCW && area < 0) return false;
  if (state.cullMode == D3DCULL_CW && area > 0) return false;
  if (area < 0) {
    std::swap(v[1], v[2]);
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
  }
  const int64_t absArea = area < 0 ? -area : area;

  const int64_t minX = std::max<int64_t>(target.clipLeft, ceilToPixel(std::min({x[0], x[1], x[2]})));
  const int64_t maxX = std::min<int64_t>(target.clipRight - 1, floorToPixel(std::max({x[0], x[1], x[2]})));
  const int64_t minY = std::max<int64_t>(target.clipTop, ceilToPixel(std::min({y[0], y[1], y[2]})));
  const int64_t maxY = std::min<int64_t>(target.clipBottom - 1, floorToPixel(std::max({y[0], y[1], y[2]})));
  if (minX > maxX || minY > maxY) return false;
  t->minX = static_cast<int>(minX);
  t->maxX = static_cast<int>(maxX);
  t->minY = static_cast<int>(minY);
  t->maxY = static_cast<int>(maxY);

  // Edge i runs from vertex i+1 to vertex i+2 and weighs vertex i.
  t->invArea = 1.0f / static_cast<float>(absArea);
  float dbdx[3], dbdy[3];  // barycentric change per pixel
  for (int i = 0; i < 3; ++i) {
    const int a = (i + 1) % 3, b = (i + 2) % 3;
    const int64_t dx = x[b] - x[a], dy = y[b] - y[a];
    // E(P) = dx * (Py - ya) - dy * (Px - xa) with P = pixel << kSubPixelBits.
    t->edgeA[i] = -dy * (1 << kSubPixelBits);
    t->edgeB[i] = dx * (1 << kSubPixelBits);
    t->edgeC[i] = -dx * y[a] + dy * x[a];
    const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    t->bias[i] = topLeft ? 0 : -1;
    dbdx[i] = static_cast<float>(t->edgeA[i]) * t->invArea;
    dbdy[i] = static_cast<float>(t->edgeB[i]) * t->invArea;
  }

  const bool flat = state.shadeMode == D3DSHADE_FLAT;
  const int stride = state.varyingCount;
  t->varyingStride = stride;
  t->values = values;
  for (int i = 0; i < 3; ++i) {
    const float invW = v[i]->invW;
    t->z[i] = v[i]->z;
    t->invW[i] = invW;
    float* out = values + i * stride;
    const float* in = v[i]->varyings;
    for (int k = 0; k < stride; ++k) out[k] = in[k] * invW;
    // Flat shading takes both colours from the first vertex of the primitive.
    if (flat)
      for (int k = 0; k < std::min(stride, kVaryingFog); ++k) out[k] = v0.varyings[k] * invW;
  }
  t->invWGradient[0] = dbdx[0] * t->invW[0] + dbdx[1] * t->invW[1] + dbdx[2] * t->invW[2];
  t->invWGradient[1] = dbdy[0] * t->invW[0] + dbdy[1] * t->invW[1] + dbdy[2] * t->invW[2];
  for (int s = 0; s < state.stageCount; ++s) {
    if (!state.stages[s].needsLod) continue;
    const int slot = kVaryingTexture + 4 * s;
    float* g = values + 3 * stride + 4 * s;
    g[0] = g[1] = g[2] = g[3] = 0.0f;
    for (int i = 0; i < 3; ++i) {
      g[0] += dbdx[i] * t->varying(i, slot);
      g[1] += dbdy[i] * t->varying(i, slot);
      g[2] += dbdx[i] * t->varying(i, slot + 1);
      g[3] += dbdy[i] * t->varying(i, slot + 1);
    }
  }
  return true;
}

}  // namespace d3d8sw
