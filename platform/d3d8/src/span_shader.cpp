// The specialised span functions and their selection. Each instance is the generic
// fragment path (output_merge.cpp) with the draw's switches decided at compile time:
// depth is tested for a chunk of the span before anything else, and only the values the
// instance reads are interpolated, each with the generic path's expression, so that the
// pixels are identical to the generic and the reference rasterisers'.
#include <algorithm>
#include <cmath>

#include "output_merge.h"
#include "pipeline.h"
#include "resources.h"
#include "span_modes.h"
#include "texture_filter.h"

namespace d3d8sw {

namespace {

constexpr int kChunk = 64;  // pixels whose depth is tested together
// The chunk of spans the vector instances hand over, which are a few pixels long: loops
// over so few values cost more in vector set-up than they save.
constexpr int kNarrowChunk = 4;

[[gnu::always_inline]] inline uint32_t sampleLevel(const TextureLevel& level, float u, float v) {
  return bilinearWrapped(level, u * static_cast<float>(level.width), v * static_cast<float>(level.height));
}

// sampleTexture for a repeating power-of-two texture with linear min and mag filters, at
// coordinates already made safe (safeCoordinate).
template <TexMode Tex>
[[gnu::always_inline]] inline uint32_t sampleWrapped(const Texture& texture, const StageSetup& s, float u, float v,
                                                     float lod) {
  const int last = texture.levelCount() - 1;
  const int base = std::clamp(s.maxMipLevel, 0, last);
  auto at = [&](int index) { return sampleLevel(texture.level(index), u, v); };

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

// The values of one chunk's surviving pixels, one array per value (loops over them
// vectorise; each element gets the generic path's expression).
template <int Size>
struct Chunk {
  static constexpr int kSize = Size;
  int count;
  float b0[Size], b1[Size], b2[Size], z[Size], invW[Size], w[Size];
  uint32_t depth[Size];
  int x[Size];  // offset in the span
  float diffuse[4][Size], texel[4][Size], color[4][Size], scratch[4][Size];
};

// Varying v, perspective corrected, for every pixel of the chunk.
template <class Chunk>
inline void interpolate(const Triangle& t, const Chunk& c, int v, float* out) {
  const float p0 = t.varying(0, v), p1 = t.varying(1, v), p2 = t.varying(2, v);
  for (int i = 0; i < c.count; ++i) out[i] = (c.b0[i] * p0 + c.b1[i] * p1 + c.b2[i] * p2) * c.w[i];
}

// The colour (channels 0..2) or alpha (channel 3) operation of stage 0.
inline void combine(uint8_t op, const float* a1, const float* a2, float* out, int count) {
  if (op == kSelectArg1) {
    for (int i = 0; i < count; ++i) out[i] = a1[i];
  } else if (op == kSelectArg2) {
    for (int i = 0; i < count; ++i) out[i] = a2[i];
  } else {
    for (int i = 0; i < count; ++i) out[i] = a1[i] * a2[i];
  }
}

template <TexMode Tex, class Chunk>
void sampleChunk(const Triangle& t, const StageSetup& stage, Chunk& c) {
  constexpr int Size = Chunk::kSize;
  if constexpr (Tex == TexMode::None) {
    for (auto& channel : c.texel)
      for (int i = 0; i < c.count; ++i) channel[i] = 1.0f;
  } else {
    float* u = c.scratch[0];
    float* v = c.scratch[1];
    float* q = c.scratch[2];
    uint32_t texels[Size];
    interpolate(t, c, kVaryingTexture, u);
    interpolate(t, c, kVaryingTexture + 1, v);
    interpolate(t, c, kVaryingTexture + 3, q);
    float lod[Size];
    if constexpr (Tex == TexMode::Mipmapped) {
      // levelOfDetail's expressions, in a loop that vectorises.
      const float* g = t.textureGradients(0);
      const TextureLevel& base = stage.texture->level(0);
      const float width = static_cast<float>(base.width), height = static_cast<float>(base.height);
      for (int i = 0; i < c.count; ++i) {
        const float w = width / c.invW[i], h = height / c.invW[i];
        const float ux = (g[0] - u[i] * t.invWGradient[0]) * w, vx = (g[2] - v[i] * t.invWGradient[0]) * h;
        const float uy = (g[1] - u[i] * t.invWGradient[1]) * w, vy = (g[3] - v[i] * t.invWGradient[1]) * h;
        lod[i] = std::max(ux * ux + vx * vx, uy * uy + vy * vy);
      }
      for (int i = 0; i < c.count; ++i) {
        const float rho2 = lod[i];
        lod[i] = !(rho2 > 0.0f) || !std::isfinite(rho2) ? 0.0f : 0.5f * deterministicLog2(rho2);
      }
    } else {
      for (int i = 0; i < c.count; ++i) lod[i] = 0.0f;
    }
    for (int i = 0; i < c.count; ++i) {
      const float invQ = q[i] != 0.0f ? 1.0f / q[i] : 0.0f;
      u[i] = safeCoordinate(u[i] * invQ);
      v[i] = safeCoordinate(v[i] * invQ);
    }
    for (int i = 0; i < c.count; ++i) texels[i] = sampleWrapped<Tex>(*stage.texture, stage, u[i], v[i], lod[i]);
    constexpr float k = 1.0f / 255.0f;
    for (int i = 0; i < c.count; ++i) {
      const uint32_t texel = texels[i];
      c.texel[0][i] = ((texel >> 16) & 0xFF) * k;
      c.texel[1][i] = ((texel >> 8) & 0xFF) * k;
      c.texel[2][i] = (texel & 0xFF) * k;
      c.texel[3][i] = (texel >> 24) * k;
    }
  }
}

template <int Size, bool DepthTest, TexMode Tex, bool Specular, FogMode Fog>
void specialisedSpan(const DrawState& s, const RenderTarget& rt, const Triangle& t, int y, int x0, int n, float*) {
  const size_t rowStart = static_cast<size_t>(y) * rt.width + x0;
  int64_t e[3];
  for (int i = 0; i < 3; ++i) e[i] = t.edgeA[i] * x0 + t.edgeB[i] * y + t.edgeC[i];
  const StageSetup& stage = s.stages[0];
  const DrawState::SpanCombine k = s.spanCombine;
  const uint32_t mask = writeMask(s);
  Chunk<Size> c;
  for (int start = 0; start < n; start += Size) {
    const int m = std::min(Size, n - start);
    float b0[Size], b1[Size], b2[Size], z[Size], invW[Size];
    uint32_t depth[Size];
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
    // Depth first: only the pixels that pass go on.
    int count = 0;
    if constexpr (DepthTest) {
      const uint32_t* stored = rt.depth + rowStart + start;
      for (int j = 0; j < m; ++j) depth[j] = quantizeDepth(z[j], rt.depthBits);
      for (int j = 0; j < m; ++j) {
        c.x[count] = start + j;
        count += compare(s.zFunc, depth[j], stored[j]);
      }
    } else {
      for (int j = 0; j < m; ++j) c.x[count++] = start + j;
    }
    if (count == 0) continue;
    c.count = count;
    for (int i = 0; i < count; ++i) {
      const int j = c.x[i] - start;
      c.b0[i] = b0[j];
      c.b1[i] = b1[j];
      c.b2[i] = b2[j];
      c.z[i] = z[j];
      c.invW[i] = invW[j];
      if constexpr (DepthTest) c.depth[i] = depth[j];
    }
    for (int i = 0; i < count; ++i) c.w[i] = 1.0f / c.invW[i];

    for (int ch = 0; ch < 4; ++ch) interpolate(t, c, kVaryingDiffuse + ch, c.diffuse[ch]);
    sampleChunk<Tex>(t, stage, c);
    for (int ch = 0; ch < 3; ++ch)
      combine(k.colorOp, k.colorArg1 == kArgTexture ? c.texel[ch] : c.diffuse[ch],
              k.colorArg2 == kArgTexture ? c.texel[ch] : c.diffuse[ch], c.color[ch], count);
    combine(k.alphaOp, k.alphaArg1 == kArgTexture ? c.texel[3] : c.diffuse[3],
            k.alphaArg2 == kArgTexture ? c.texel[3] : c.diffuse[3], c.color[3], count);
    if constexpr (Specular) {
      for (int ch = 0; ch < 3; ++ch) {
        float* specular = c.scratch[0];
        interpolate(t, c, kVaryingSpecular + ch, specular);
        float* out = c.color[ch];
        for (int i = 0; i < count; ++i) out[i] = std::min(1.0f, out[i] + specular[i]);
      }
    }
    if constexpr (Fog != FogMode::None) {
      float* factor = c.scratch[0];
      if constexpr (Fog == FogMode::Table) {
        for (int i = 0; i < count; ++i) factor[i] = tableFogFactor(s, s.wFog ? 1.0f / c.invW[i] : c.z[i]);
      } else {
        interpolate(t, c, kVaryingFog, factor);
        for (int i = 0; i < count; ++i) factor[i] = std::min(1.0f, std::max(0.0f, factor[i]));
      }
      const float fog[3] = {s.fogColor.r, s.fogColor.g, s.fogColor.b};
      for (int ch = 0; ch < 3; ++ch) {
        float* out = c.color[ch];
        for (int i = 0; i < count; ++i) out[i] = factor[i] * out[i] + (1.0f - factor[i]) * fog[ch];
      }
    }

    uint32_t* colorRow = rt.color + rowStart;
    if (!s.blend && !s.alphaTest) {
      uint32_t packed[Size];
      for (int i = 0; i < count; ++i) packed[i] = packColor(c.color[0][i], c.color[1][i], c.color[2][i], c.color[3][i]);
      if constexpr (DepthTest) {
        if (s.zWrite)
          for (int i = 0; i < count; ++i) rt.depth[rowStart + c.x[i]] = c.depth[i];
      }
      for (int i = 0; i < count; ++i) {
        uint32_t& pixel = colorRow[c.x[i]];
        pixel = (pixel & ~mask) | (packed[i] & mask);
      }
      continue;
    }
    for (int i = 0; i < count; ++i) {
      const Color color{c.color[0][i], c.color[1][i], c.color[2][i], c.color[3][i]};
      if (s.alphaTest && !compare(s.alphaFunc, toByte(color.a), s.alphaRef)) continue;
      if constexpr (DepthTest) {
        if (s.zWrite) rt.depth[rowStart + c.x[i]] = c.depth[i];
      }
      writeColor(s, rt, rowStart + c.x[i], color);
    }
  }
}

template <bool DepthTest, TexMode Tex, bool Specular, FogMode Fog>
struct ScalarSpan {
  static void run(const DrawState& s, const RenderTarget& rt, const Triangle& t, int y, int x0, int n, float* scratch) {
    specialisedSpan<kChunk, DepthTest, Tex, Specular, Fog>(s, rt, t, y, x0, n, scratch);
  }
};

template <bool DepthTest, TexMode Tex, bool Specular, FogMode Fog>
struct NarrowSpan {
  static void run(const DrawState& s, const RenderTarget& rt, const Triangle& t, int y, int x0, int n, float* scratch) {
    specialisedSpan<kNarrowChunk, DepthTest, Tex, Specular, Fog>(s, rt, t, y, x0, n, scratch);
  }
};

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

SpanFunction scalarSpan(const SpanKind& kind) { return spanInstance<ScalarSpan>(kind); }

SpanFunction selectSpanFunction(DrawState& s, const RenderTarget& rt, SimdLevel level) {
  s.packedSpans = nullptr;
  if (s.stencil && rt.stencil) return genericSpan;
  SpanKind kind;
  if (!combineOf(s, &s.spanCombine, &kind.tex)) return genericSpan;
  kind.fog = !s.fog ? FogMode::None : s.fogTableMode != D3DFOG_NONE ? FogMode::Table : FogMode::Vertex;
  kind.depthTest = rt.depth && s.zTest;
  kind.specular = s.specularEnable;
  s.narrowSpan = spanInstance<NarrowSpan>(kind);
  switch (level) {
    case SimdLevel::Avx512:
      s.packedSpans = avx512PackedSpans(kind);
      return avx512Span(kind);
    case SimdLevel::Avx2:
      s.packedSpans = avx2PackedSpans(kind);
      return avx2Span(kind);
    default: return scalarSpan(kind);
  }
}

}  // namespace d3d8sw
