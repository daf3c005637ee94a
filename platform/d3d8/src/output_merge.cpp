// One fragment from interpolated values to the render target: texture lookups, stage
// combination, specular, fog, alpha test, stencil and depth tests, blending, writing.
#include <algorithm>
#include <cmath>

#include "output_merge.h"
#include "pipeline.h"
#include "resources.h"

namespace d3d8sw {

namespace {

uint8_t stencilOp(DWORD op, uint8_t value, uint8_t reference) {
  switch (op) {
    case D3DSTENCILOP_ZERO: return 0;
    case D3DSTENCILOP_REPLACE: return reference;
    case D3DSTENCILOP_INCRSAT: return value == 255 ? 255 : value + 1;
    case D3DSTENCILOP_DECRSAT: return value == 0 ? 0 : value - 1;
    case D3DSTENCILOP_INVERT: return static_cast<uint8_t>(~value);
    case D3DSTENCILOP_INCR: return static_cast<uint8_t>(value + 1);
    case D3DSTENCILOP_DECR: return static_cast<uint8_t>(value - 1);
    default: return value;
  }
}

}  // namespace

void shadeFragment(const DrawState& s, const RenderTarget& rt, const Fragment& f) {
  const size_t index = static_cast<size_t>(f.y) * rt.width + f.x;
  const bool depthTest = rt.depth && s.zTest;
  uint32_t depth = 0;
  bool depthPass = true;
  if (depthTest) {
    depth = quantizeDepth(f.z, rt.depthBits);
    depthPass = compare(s.zFunc, depth, rt.depth[index]);
    if (!depthPass && !(s.stencil && rt.stencil)) return;
  }

  Color texels[kMaxTextureStages];
  for (int i = 0; i < s.stageCount; ++i) {
    const StageSetup& st = s.stages[i];
    if (!st.texture) {
      texels[i] = Color{1.0f, 1.0f, 1.0f, 1.0f};
      continue;
    }
    const int slot = kVaryingTexture + 4 * i;
    const float q = f.varyings[slot + 3];
    const float invQ = q != 0.0f ? 1.0f / q : 0.0f;
    const float u = f.varyings[slot], v = f.varyings[slot + 1];
    const float lod = st.needsLod && f.triangle ? levelOfDetail(*f.triangle, st, i, u, v, f.invW) : 0.0f;
    texels[i] = sampleTexture(st, u * invQ, v * invQ, lod);
  }
  Color c = combineStages(s, f, texels);
  if (s.specularEnable) {
    c.r = std::min(1.0f, c.r + f.varyings[kVaryingSpecular]);
    c.g = std::min(1.0f, c.g + f.varyings[kVaryingSpecular + 1]);
    c.b = std::min(1.0f, c.b + f.varyings[kVaryingSpecular + 2]);
  }
  if (s.fog) {
    float factor;
    if (s.fogTableMode != D3DFOG_NONE)
      factor = tableFogFactor(s, s.wFog ? 1.0f / f.invW : f.z);
    else
      factor = std::min(1.0f, std::max(0.0f, f.varyings[kVaryingFog]));
    c.r = factor * c.r + (1.0f - factor) * s.fogColor.r;
    c.g = factor * c.g + (1.0f - factor) * s.fogColor.g;
    c.b = factor * c.b + (1.0f - factor) * s.fogColor.b;
  }
  if (s.alphaTest && !compare(s.alphaFunc, toByte(c.a), s.alphaRef)) return;

  if (s.stencil && rt.stencil) {
    uint8_t& stored = rt.stencil[index];
    const uint8_t ref = static_cast<uint8_t>(s.stencilRef);
    const bool pass = compare(s.stencilFunc, static_cast<uint32_t>(ref & s.stencilMask),
                              static_cast<uint32_t>(stored & s.stencilMask));
    const DWORD op = !pass ? s.stencilFail : (!depthPass ? s.stencilZFail : s.stencilPass);
    const uint8_t mask = static_cast<uint8_t>(s.stencilWriteMask);
    stored = static_cast<uint8_t>((stored & ~mask) | (stencilOp(op, stored, ref) & mask));
    if (!pass) return;
  }
  if (!depthPass) return;
  if (depthTest && s.zWrite) rt.depth[index] = depth;

  writeColor(s, rt, index, c);
}

}  // namespace d3d8sw
