// The end of the pixel pipeline shared by the generic fragment path and the specialised
// spans: comparisons, level of detail, blending and the masked colour write.
#pragma once

#include <algorithm>
#include <cmath>

#include "deterministic_log2.h"
#include "pipeline.h"
#include "resources.h"
#include "texture_filter.h"

namespace d3d8sw {

template <class T>
inline bool compare(DWORD func, T value, T reference) {
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return value < reference;
    case D3DCMP_EQUAL: return value == reference;
    case D3DCMP_LESSEQUAL: return value <= reference;
    case D3DCMP_GREATER: return value > reference;
    case D3DCMP_NOTEQUAL: return value != reference;
    case D3DCMP_GREATEREQUAL: return value >= reference;
    default: return true;
  }
}

[[gnu::always_inline]] inline uint32_t toByte(float v) {
  v = std::min(1.0f, std::max(0.0f, v));
  return static_cast<uint32_t>(v * 255.0f + 0.5f);
}

// Level of detail (log2 of texels per pixel) from the exact screen derivatives of
// u = N / D, where N and D are the barycentric sums of u / w and 1 / w.
[[gnu::always_inline]] inline float levelOfDetail(const Triangle& t, const StageSetup& stage, int index, float u, float v, float invW) {
  const float* g = t.textureGradients(index);
  const auto& base = stage.texture->level(0);
  const float w = static_cast<float>(base.width) / invW, h = static_cast<float>(base.height) / invW;
  const float ux = (g[0] - u * t.invWGradient[0]) * w, vx = (g[2] - v * t.invWGradient[0]) * h;
  const float uy = (g[1] - u * t.invWGradient[1]) * w, vy = (g[3] - v * t.invWGradient[1]) * h;
  const float rho2 = std::max(ux * ux + vx * vx, uy * uy + vy * vy);
  if (!(rho2 > 0.0f) || !std::isfinite(rho2)) return 0.0f;
  return 0.5f * deterministicLog2(rho2);
}

inline float blendFactor(DWORD factor, int channel, const Color& src, const Color& dst, bool source) {
  const float s[4] = {src.r, src.g, src.b, src.a};
  const float d[4] = {dst.r, dst.g, dst.b, dst.a};
  switch (factor) {
    case D3DBLEND_ZERO: return 0.0f;
    case D3DBLEND_ONE: return 1.0f;
    case D3DBLEND_SRCCOLOR: return s[channel];
    case D3DBLEND_INVSRCCOLOR: return 1.0f - s[channel];
    case D3DBLEND_SRCALPHA: return src.a;
    case D3DBLEND_INVSRCALPHA: return 1.0f - src.a;
    case D3DBLEND_DESTALPHA: return dst.a;
    case D3DBLEND_INVDESTALPHA: return 1.0f - dst.a;
    case D3DBLEND_DESTCOLOR: return d[channel];
    case D3DBLEND_INVDESTCOLOR: return 1.0f - d[channel];
    case D3DBLEND_SRCALPHASAT: return channel == 3 ? 1.0f : std::min(src.a, 1.0f - dst.a);
    case D3DBLEND_BOTHSRCALPHA: return source ? src.a : 1.0f - src.a;
    case D3DBLEND_BOTHINVSRCALPHA: return source ? 1.0f - src.a : src.a;
    default: return 1.0f;
  }
}

[[gnu::always_inline]] inline uint32_t packColor(float r, float g, float b, float a) {
  return (toByte(a) << 24) | (toByte(r) << 16) | (toByte(g) << 8) | toByte(b);
}

// The bits of a pixel the colour write enable states let through.
inline uint32_t writeMask(const DrawState& s) {
  uint32_t mask = 0;
  if (s.colorWriteMask & D3DCOLORWRITEENABLE_RED) mask |= 0x00FF0000u;
  if (s.colorWriteMask & D3DCOLORWRITEENABLE_GREEN) mask |= 0x0000FF00u;
  if (s.colorWriteMask & D3DCOLORWRITEENABLE_BLUE) mask |= 0x000000FFu;
  if (s.colorWriteMask & D3DCOLORWRITEENABLE_ALPHA) mask |= 0xFF000000u;
  return mask;
}

// Blends `c` over the stored pixel when blending is on and writes the enabled channels.
[[gnu::always_inline]] inline void writeColor(const DrawState& s, const RenderTarget& rt, size_t index, Color c) {
  uint32_t& pixel = rt.color[index];
  if (s.blend) {
    Color dst = unpackTexel(pixel);
    if (!rt.hasAlpha) dst.a = 1.0f;
    const float sc[4] = {c.r, c.g, c.b, c.a};
    const float dc[4] = {dst.r, dst.g, dst.b, dst.a};
    float out[4];
    for (int k = 0; k < 4; ++k) {
      const float a = sc[k] * blendFactor(s.srcBlend, k, c, dst, true);
      const float b = dc[k] * blendFactor(s.destBlend, k, c, dst, false);
      switch (s.blendOp) {
        case D3DBLENDOP_SUBTRACT: out[k] = a - b; break;
        case D3DBLENDOP_REVSUBTRACT: out[k] = b - a; break;
        case D3DBLENDOP_MIN: out[k] = std::min(sc[k], dc[k]); break;
        case D3DBLENDOP_MAX: out[k] = std::max(sc[k], dc[k]); break;
        default: out[k] = a + b; break;
      }
    }
    c = Color{out[0], out[1], out[2], out[3]};
  }
  const uint32_t mask = writeMask(s);
  pixel = (pixel & ~mask) | (packColor(c.r, c.g, c.b, c.a) & mask);
}

}  // namespace d3d8sw
