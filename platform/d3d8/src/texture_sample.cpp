// Texture sampling: addressing, point and bilinear filters, mip level selection, for
// every sampler state (the filters themselves are in texture_filter.h).
#include <algorithm>
#include <cmath>

#include "pipeline.h"
#include "resources.h"
#include "texture_filter.h"

namespace d3d8sw {

namespace {

Color unpack(uint32_t c) { return unpackTexel(c); }

// Texel index for `i` on an axis of `size` texels; -1 means the border colour.
inline int address(DWORD mode, int i, int size) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: {
      const int period = 2 * size;
      int m = i % period;
      if (m < 0) m += period;
      return m < size ? m : period - 1 - m;
    }
    case D3DTADDRESS_CLAMP: return std::clamp(i, 0, size - 1);
    case D3DTADDRESS_BORDER: return i < 0 || i >= size ? -1 : i;
    case D3DTADDRESS_MIRRORONCE: return std::min(i < 0 ? -1 - i : i, size - 1);
    default:
      if (powerOfTwo(size)) return i & (size - 1);
      return ((i % size) + size) % size;
  }
}

inline uint32_t fetch(const TextureLevel& level, int x, int y, uint32_t border) {
  if (x < 0 || y < 0) return border;
  return level.argb[static_cast<size_t>(y) * level.width + x];
}

// One filtered texel of a level, packed 0xAARRGGBB.
uint32_t sampleLevel(const StageSetup& s, const TextureLevel& level, DWORD filter, float u, float v) {
  const uint32_t border = s.border;
  const float x = u * static_cast<float>(level.width);
  const float y = v * static_cast<float>(level.height);
  if (filter != D3DTEXF_LINEAR && filter != D3DTEXF_ANISOTROPIC) {
    return fetch(level, address(s.addressU, floorToInt(x), level.width),
                 address(s.addressV, floorToInt(y), level.height), border);
  }
  const int x0 = floorToInt(x - 0.5f), y0 = floorToInt(y - 0.5f);
  const uint32_t wx = static_cast<uint32_t>((x - 0.5f - static_cast<float>(x0)) * 256.0f);
  const uint32_t wy = static_cast<uint32_t>((y - 0.5f - static_cast<float>(y0)) * 256.0f);
  if (s.addressU == D3DTADDRESS_WRAP && s.addressV == D3DTADDRESS_WRAP && powerOfTwo(level.width) &&
      powerOfTwo(level.height)) {
    // The common case: repeating power-of-two textures, no border.
    return bilinearWrapped(level, x, y);
  }
  const int ax0 = address(s.addressU, x0, level.width), ax1 = address(s.addressU, x0 + 1, level.width);
  const int ay0 = address(s.addressV, y0, level.height), ay1 = address(s.addressV, y0 + 1, level.height);
  return bilinear(fetch(level, ax0, ay0, border), fetch(level, ax1, ay0, border), fetch(level, ax0, ay1, border),
                  fetch(level, ax1, ay1, border), wx, wy);
}

}  // namespace

Color sampleTexture(const StageSetup& s, float u, float v, float lod) {
  const Texture& texture = *s.texture;
  u = safeCoordinate(u);
  v = safeCoordinate(v);
  lod += s.lodBias;
  const int last = texture.levelCount() - 1;
  const int base = std::clamp(s.maxMipLevel, 0, last);
  if (!(lod > 0.0f)) return unpack(sampleLevel(s, texture.level(base), s.magFilter, u, v));
  if (s.mipFilter == D3DTEXF_NONE || last == base) return unpack(sampleLevel(s, texture.level(base), s.minFilter, u, v));
  lod = std::min(lod, static_cast<float>(last - base));
  if (s.mipFilter == D3DTEXF_POINT) {
    const int level = std::min(last, base + floorToInt(lod + 0.5f));
    return unpack(sampleLevel(s, texture.level(level), s.minFilter, u, v));
  }
  const int whole = floorToInt(lod);
  const int l0 = base + whole;
  const int l1 = std::min(last, l0 + 1);
  const uint32_t w = static_cast<uint32_t>((lod - static_cast<float>(whole)) * 256.0f);
  const uint32_t a = sampleLevel(s, texture.level(l0), s.minFilter, u, v);
  if (w == 0 || l1 == l0) return unpack(a);
  return unpack(mixTexels(a, sampleLevel(s, texture.level(l1), s.minFilter, u, v), w));
}

}  // namespace d3d8sw
