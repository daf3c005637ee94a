// Texel addressing and filtering shared by the generic sampler and the specialised spans.
// Bilinear weights are 8-bit fixed point and the four texels are blended two channels
// at a time in 32-bit words (each 16-bit lane holds at most 255 * 256).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pipeline.h"
#include "resources.h"

namespace d3d8sw {

inline constexpr uint32_t kTexelLanes = 0x00FF00FFu;  // two 8-bit channels in 16-bit lanes

inline Color unpackTexel(uint32_t c) {
  constexpr float k = 1.0f / 255.0f;
  return Color{((c >> 16) & 0xFF) * k, ((c >> 8) & 0xFF) * k, (c & 0xFF) * k, (c >> 24) * k};
}

inline bool powerOfTwo(int n) { return (n & (n - 1)) == 0; }

// Keeps coordinates where texel positions fit an int (texture size <= 4096).
inline float safeCoordinate(float v) {
  if (!std::isfinite(v)) return 0.0f;
  return std::clamp(v, -32768.0f, 32768.0f);
}

// floor() for values well inside the int range, without a library call.
inline int floorToInt(float v) {
  const int i = static_cast<int>(v);
  return i - (v < static_cast<float>(i) ? 1 : 0);
}

// Blends four texels with 8-bit weights (wx, wy in 0..256).
[[gnu::always_inline]] inline uint32_t bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t wx, uint32_t wy) {
  constexpr uint32_t m = kTexelLanes;
  const uint32_t w11 = (wx * wy + 128) >> 8, w10 = wx - w11, w01 = wy - w11, w00 = 256 - wx - wy + w11;
  const uint32_t rb = ((c00 & m) * w00 + (c10 & m) * w10 + (c01 & m) * w01 + (c11 & m) * w11) >> 8;
  const uint32_t ag = ((c00 >> 8 & m) * w00 + (c10 >> 8 & m) * w10 + (c01 >> 8 & m) * w01 + (c11 >> 8 & m) * w11) >> 8;
  return (rb & m) | ((ag & m) << 8);
}

// a + (b - a) * w / 256 on all four channels.
[[gnu::always_inline]] inline uint32_t mixTexels(uint32_t a, uint32_t b, uint32_t w) {
  constexpr uint32_t m = kTexelLanes;
  const uint32_t rb = ((a & m) * (256 - w) + (b & m) * w) >> 8;
  const uint32_t ag = ((a >> 8 & m) * (256 - w) + (b >> 8 & m) * w) >> 8;
  return (rb & m) | ((ag & m) << 8);
}

// Bilinear texel of a repeating power-of-two level at texel position (x, y).
[[gnu::always_inline]] inline uint32_t bilinearWrapped(const TextureLevel& level, float x, float y) {
  const int x0 = floorToInt(x - 0.5f), y0 = floorToInt(y - 0.5f);
  const uint32_t wx = static_cast<uint32_t>((x - 0.5f - static_cast<float>(x0)) * 256.0f);
  const uint32_t wy = static_cast<uint32_t>((y - 0.5f - static_cast<float>(y0)) * 256.0f);
  const int mx = level.width - 1, my = level.height - 1;
  const uint32_t* row0 = level.argb + static_cast<size_t>(y0 & my) * level.width;
  const uint32_t* row1 = level.argb + static_cast<size_t>((y0 + 1) & my) * level.width;
  const int ax0 = x0 & mx, ax1 = (x0 + 1) & mx;
  return bilinear(row0[ax0], row0[ax1], row1[ax0], row1[ax1], wx, wy);
}

}  // namespace d3d8sw
