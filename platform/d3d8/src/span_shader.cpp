// The specialised span functions and their selection. Each instance is the generic
// fragment path (output_merge.cpp) with the draw's switches decided at compile time:
// depth is tested for a chunk of the span before anything else, and only the values the
// instance reads are interpolated, each with the generic path's expression, so that the
// pixels are identical to the generic and the reference rasterisers'.
#include <algorithm>

#include "output_merge.h"
#include "pipeline.h"
#include "resources.h"
#include "texture_filter.h"

namespace d3d8sw {

namespace {

enum class TexMode { None, Bilinear, Mipmapped };  // None: stage 0 reads opaque white
enum class FogMode { None, Vertex, Table };

enum : uint8_t { kSelectArg1 = 0, kSelectArg2 = 1, kModulate = 2 };
enum : uint8_t { kArgTexture = 0, kArgDiffuse = 1 };

constexpr int kChunk = 64;  // pixels whose depth is tested together

// sampleTexture for a repeating power-of-two texture with linear min and mag filters.
template <TexMode Tex>
[[gnu::always_inline]] inline uint32_t sampleWrapped(const Texture& texture, const StageSetup& s, float u, float v, float lod) {
  u = safeCoordinate(u);
  v = safeCoordinate(v);
  const int last = texture.levelCount() - 1;
  const int base = std::clamp(s.maxMipLevel, 0, last);
  auto at = [&](int index) [[gnu::always_inline]] {
    const TextureLevel& level = texture.level(index);
    return bilinearWrapped(level, u * static_cast<float>(level.width), v * static_cast<float>(level.height));
  };
  if constexpr (Tex == TexMode::Bilinear) return at(base);  // one level in use, one filter
  lod += s.lodBias;
  if (!(lod > 0.0f) || s.mipFilter == D3DTEXF_NONE || last == base) return at(base);
  lod = std::min(lod, static_cast<float>(last - base));
  if (s.mipFilter == D3DTEXF_POINT) return at(std::min(last, base + floorToInt(lod + 0.5f)));
  const int whole = floorToInt(lod);
  const int l0 = base + whole;
  const int l1 = std::min(last, l0 + 1);
  const uint32_t w = static_cast<uint32_t>((lod - static_cast<float>(whole)) * 256.0f);
  const uint32_t a = at(l0);
  if (w == 0 || l1 == l0) return a;
  return mixTexels(a, at(l1), w);
}

inline Color select(uint8_t op, const Color& a1, const Color& a2) {
  if (op == kSelectArg1) return a1;
  if (op == kSelectArg2) return a2;
  return Color{a1.r * a2.r, a1.g * a2.g, a1.b * a2.b, 0.0f};
}

inline float selectAlpha(uint8_t op, float a1, float a2) {
  if (op == kSelectArg1) return a1;
  if (op == kSelectArg2) return a2;
  return a1 * a2;
}

template <bool DepthTest, TexMode Tex, bool Specular, FogMode Fog>
void specialisedSpan(const DrawState& s, const RenderTarget& rt, const Triangle& t, int y, int x0, int n, float*) {
  const size_t rowStart = static_cast<size_t>(y) * rt.width + x0;
  int64_t e[3];
  for (int i = 0; i < 3; ++i) e[i] = t.edgeA[i] * x0 + t.edgeB[i] * y + t.edgeC[i];
  const StageSetup& stage = s.stages[0];
  const DrawState::SpanCombine k = s.spanCombine;
  for (int start = 0; start < n; start += kChunk) {
    const int m = std::min(kChunk, n - start);
    float b0[kChunk], b1[kChunk], b2[kChunk], z[kChunk], invW[kChunk];
    uint32_t depth[kChunk];
    int live[kChunk];
    for (int j = 0; j < m; ++j) {
      const int64_t x = start + j;
      b0[j] = static_cast<float>(e[0] + t.edgeA[0] * x) * t.invArea;
      b1[j] = static_cast<float>(e[1] + t.edgeA[1] * x) * t.invArea;
      b2[j] = static_cast<float>(e[2] + t.edgeA[2] * x) * t.invArea;
    }
    for (int j = 0; j < m; ++j) {
      z[j] = b0[j] * t.z[0] + b1[j] * t.z[1] + b2[j] * t.z[2];
      invW[j] = b0[j] * t.invW[0] + b1[j] * t.invW[1] + b2[j] * t.invW[2];
    }
    int count = 0;
    if constexpr (DepthTest) {
      const uint32_t* stored = rt.depth + rowStart + start;
      for (int j = 0; j < m; ++j) {
        depth[j] = quantizeDepth(z[j], rt.depthBits);
        if (compare(s.zFunc, depth[j], stored[j])) live[count++] = j;
      }
    } else {
      for (int j = 0; j < m; ++j) live[count++] = j;
    }
    for (int i = 0; i < count; ++i) {
      const int j = live[i];
      const float w = 1.0f / invW[j];
      auto at = [&](int v) {
        return (b0[j] * t.varyings[0][v] + b1[j] * t.varyings[1][v] + b2[j] * t.varyings[2][v]) * w;
      };
      const Color diffuse{at(kVaryingDiffuse), at(kVaryingDiffuse + 1), at(kVaryingDiffuse + 2),
                          at(kVaryingDiffuse + 3)};
      Color texel{1.0f, 1.0f, 1.0f, 1.0f};
      if constexpr (Tex != TexMode::None) {
        const float q = at(kVaryingTexture + 3);
        const float invQ = q != 0.0f ? 1.0f / q : 0.0f;
        const float u = at(kVaryingTexture), v = at(kVaryingTexture + 1);
        float lod = 0.0f;
        if constexpr (Tex == TexMode::Mipmapped) lod = levelOfDetail(t, stage, 0, u, v, invW[j]);
        texel = unpackTexel(sampleWrapped<Tex>(*stage.texture, stage, u * invQ, v * invQ, lod));
      }
      Color c =
          select(k.colorOp, k.colorArg1 == kArgTexture ? texel : diffuse, k.colorArg2 == kArgTexture ? texel : diffuse);
      c.a = selectAlpha(k.alphaOp, k.alphaArg1 == kArgTexture ? texel.a : diffuse.a,
                        k.alphaArg2 == kArgTexture ? texel.a : diffuse.a);
      if constexpr (Specular) {
        c.r = std::min(1.0f, c.r + at(kVaryingSpecular));
        c.g = std::min(1.0f, c.g + at(kVaryingSpecular + 1));
        c.b = std::min(1.0f, c.b + at(kVaryingSpecular + 2));
      }
      if constexpr (Fog != FogMode::None) {
        float factor;
        if constexpr (Fog == FogMode::Table)
          factor = tableFogFactor(s, s.wFog ? 1.0f / invW[j] : z[j]);
        else
          factor = std::min(1.0f, std::max(0.0f, at(kVaryingFog)));
        c.r = factor * c.r + (1.0f - factor) * s.fogColor.r;
        c.g = factor * c.g + (1.0f - factor) * s.fogColor.g;
        c.b = factor * c.b + (1.0f - factor) * s.fogColor.b;
      }
      if (s.alphaTest && !compare(s.alphaFunc, toByte(c.a), s.alphaRef)) continue;
      const size_t index = rowStart + start + j;
      if constexpr (DepthTest) {
        if (s.zWrite) rt.depth[index] = depth[j];
      }
      writeColor(s, rt, index, c);
    }
  }
}

template <bool DepthTest, TexMode Tex, bool Specular>
SpanFunction withFog(FogMode fog) {
  switch (fog) {
    case FogMode::None: return specialisedSpan<DepthTest, Tex, Specular, FogMode::None>;
    case FogMode::Vertex: return specialisedSpan<DepthTest, Tex, Specular, FogMode::Vertex>;
    default: return specialisedSpan<DepthTest, Tex, Specular, FogMode::Table>;
  }
}

template <bool DepthTest, TexMode Tex>
SpanFunction withSpecular(bool specular, FogMode fog) {
  return specular ? withFog<DepthTest, Tex, true>(fog) : withFog<DepthTest, Tex, false>(fog);
}

template <bool DepthTest>
SpanFunction withTexture(TexMode tex, bool specular, FogMode fog) {
  switch (tex) {
    case TexMode::None: return withSpecular<DepthTest, TexMode::None>(specular, fog);
    case TexMode::Bilinear: return withSpecular<DepthTest, TexMode::Bilinear>(specular, fog);
    default: return withSpecular<DepthTest, TexMode::Mipmapped>(specular, fog);
  }
}

bool operation(DWORD op, uint8_t* out) {
  switch (op) {
    case D3DTOP_SELECTARG1: *out = kSelectArg1; return true;
    case D3DTOP_SELECTARG2: *out = kSelectArg2; return true;
    case D3DTOP_MODULATE: *out = kModulate; return true;
    default: return false;
  }
}

// Plain texture, diffuse or current (which is diffuse at stage 0) arguments only.
bool argument(DWORD arg, uint8_t* out) {
  if (arg & ~static_cast<DWORD>(D3DTA_SELECTMASK)) return false;
  if (arg == D3DTA_TEXTURE) {
    *out = kArgTexture;
    return true;
  }
  if (arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT || arg > D3DTA_TEMP) {
    *out = kArgDiffuse;
    return true;
  }
  return false;
}

bool linear(DWORD filter) { return filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC; }

// The texture of stage 0 as the specialised spans read it; false when they cannot.
bool textureMode(const StageSetup& st, TexMode* mode) {
  if (!st.texture) {
    *mode = TexMode::None;
    return true;
  }
  if (!linear(st.magFilter) || !linear(st.minFilter) || st.addressU != D3DTADDRESS_WRAP ||
      st.addressV != D3DTADDRESS_WRAP)
    return false;
  for (int l = 0; l < st.texture->levelCount(); ++l)
    if (!powerOfTwo(st.texture->level(l).width) || !powerOfTwo(st.texture->level(l).height)) return false;
  *mode = st.needsLod ? TexMode::Mipmapped : TexMode::Bilinear;
  return true;
}

// Stage 0 in the form the specialised spans compute it; false when they cannot.
bool combineOf(const DrawState& s, DrawState::SpanCombine* k, TexMode* tex) {
  *k = DrawState::SpanCombine{kSelectArg1, kArgDiffuse, kArgDiffuse, kSelectArg1, kArgDiffuse, kArgDiffuse};
  *tex = TexMode::None;
  if (s.stageCount == 0) return true;
  if (s.stageCount > 1) return false;
  const StageSetup& st = s.stages[0];
  if ((st.resultArg & D3DTA_SELECTMASK) == D3DTA_TEMP) return false;
  if (!operation(st.colorOp, &k->colorOp)) return false;
  if ((st.colorArgsUsed & 2) && !argument(st.colorArg[1], &k->colorArg1)) return false;
  if ((st.colorArgsUsed & 4) && !argument(st.colorArg[2], &k->colorArg2)) return false;
  if (st.alphaOp != D3DTOP_DISABLE) {
    if (!operation(st.alphaOp, &k->alphaOp)) return false;
    if ((st.alphaArgsUsed & 2) && !argument(st.alphaArg[1], &k->alphaArg1)) return false;
    if ((st.alphaArgsUsed & 4) && !argument(st.alphaArg[2], &k->alphaArg2)) return false;
  }
  return textureMode(st, tex);
}

}  // namespace

SpanFunction selectSpanFunction(DrawState& s, const RenderTarget& rt) {
  if (s.stencil && rt.stencil) return genericSpan;
  TexMode tex;
  if (!combineOf(s, &s.spanCombine, &tex)) return genericSpan;
  const FogMode fog = !s.fog ? FogMode::None : s.fogTableMode != D3DFOG_NONE ? FogMode::Table : FogMode::Vertex;
  if (rt.depth && s.zTest) return withTexture<true>(tex, s.specularEnable, fog);
  return withTexture<false>(tex, s.specularEnable, fog);
}

}  // namespace d3d8sw
