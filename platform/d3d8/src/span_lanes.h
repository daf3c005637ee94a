// The specialised span over vector lanes: V::N pixels at a time, each lane computing what
// specialisedSpan (span_shader.cpp) computes for its pixel, operation for operation, so
// that the pixels are identical. Pixels the depth test rejects and those past the span
// stay in their lanes under a mask; a group with no pixel left is skipped.
//
// Included by one file per instruction set, after its `#pragma GCC target` and after
// every header this one uses (so that those stay compiled for the baseline). Everything
// here has internal linkage: instances for different instruction sets must never merge.
#pragma once

namespace d3d8sw {
namespace {

// Lane helpers that are generic over V. V supplies F (floats), I (32-bit integers) and M (lane
// masks) with their operations, and each helper repeats a named scalar function lane by lane.
template <class V>
struct Lanes {
  using F = typename V::F;
  using I = typename V::I;
  using M = typename V::M;

  // floorToInt.
  [[gnu::always_inline]] static I floorInt(F v) {
    // Truncation rounds toward zero, so a negative value with a fraction lands one above its
    // floor, and the select subtracts one there. Example: -1.5 truncates to -1, and -1.5 < -1
    // gives -2; 2.5 gives 2.
    const I i = V::trunc(v);
    return V::selecti(V::lt(v, V::tofloat(i)), V::subi(i, V::seti(1)), i);
  }

  // An ordered less-than against infinity is false for both infinities and for NaN, so only finite
  // lanes are set.
  [[gnu::always_inline]] static M finite(F v) { return V::lt(V::abs(v), V::set(__builtin_inff())); }

  // safeCoordinate.
  [[gnu::always_inline]] static F safe(F v) {
    // The finite test is made on the input, not on the clamped value, so NaN and infinities become
    // 0. Finite values are held to [-32768, 32768].
    const F clamped = V::min(V::max(v, V::set(-32768.0f)), V::set(32768.0f));
    return V::select(finite(v), clamped, V::set(0.0f));
  }

  // quantizeDepth.
  [[gnu::always_inline]] static I depth(F z, int bits) {
    const F one = V::set(1.0f), zero = V::set(0.0f);
    // Clamps z to [0, 1]. A NaN fails the greater-than test and becomes 0.
    const F clamped = V::select(V::gt(z, zero), V::select(V::lt(z, one), z, one), zero);
    const F scale = V::set(bits == 16 ? 65535.0f : 16777215.0f);
    // Rounds half up by adding 0.5 before truncating. z = 0.5 with 16 bits gives 32767.5 + 0.5,
    // stored as 32768; z = 1 gives 65535.
    return V::trunc(V::add(V::mul(clamped, scale), V::set(0.5f)));
  }

  // compare() on depths (unsigned).
  [[gnu::always_inline]] static M depthPasses(DWORD func, I value, I stored) {
    // Depths compare as unsigned. The or-equal and not-equal cases negate the opposite strict
    // test, and any other function, ALWAYS included, passes every lane.
    switch (func) {
      case D3DCMP_NEVER: return V::noLanes();
      case D3DCMP_LESS: return V::ltu(value, stored);
      case D3DCMP_EQUAL: return V::eqi(value, stored);
      case D3DCMP_LESSEQUAL: return V::mnot(V::ltu(stored, value));
      case D3DCMP_GREATER: return V::ltu(stored, value);
      case D3DCMP_NOTEQUAL: return V::mnot(V::eqi(value, stored));
      case D3DCMP_GREATEREQUAL: return V::mnot(V::ltu(value, stored));
      default: return V::allLanes();
    }
  }

  // toByte.
  [[gnu::always_inline]] static I toByte(F v) {
    // Clamps to [0, 1], then rounds to 0..255: 0.5 gives 127.5 + 0.5, truncated to 128.
    const F clamped = V::min(V::set(1.0f), V::max(V::set(0.0f), v));
    return V::trunc(V::add(V::mul(clamped, V::set(255.0f)), V::set(0.5f)));
  }

  [[gnu::always_inline]] static I packColor(const F* c) {
    // Channels 3, 0, 1 and 2 go to bits 24, 16, 8 and 0, one byte each.
    return V::ori(V::ori(V::template shl<24>(toByte(c[3])), V::template shl<16>(toByte(c[0]))),
                  V::ori(V::template shl<8>(toByte(c[1])), toByte(c[2])));
  }

  // bilinear() of texture_filter.h.
  [[gnu::always_inline]] static I bilinear(I c00, I c10, I c01, I c11, I wx, I wy) {
    // Splits each texel into the bits kept by kTexelLanes and the same mask eight bits higher, so
    // one 32-bit multiply weighs two channel sets. The results are masked again before they are
    // recombined.
    const I m = V::seti(static_cast<int32_t>(kTexelLanes));
    // The four weights are 8-bit fixed point and sum to 256. Example wx = 64, wy = 128: w11 =
    // (8192 + 128) >> 8 = 32, w10 = 32, w01 = 96, w00 = 256 - 64 - 128 + 32 = 96.
    const I w11 = V::template shr<8>(V::addi(V::mullo(wx, wy), V::seti(128)));
    const I w10 = V::subi(wx, w11), w01 = V::subi(wy, w11);
    const I w00 = V::addi(V::subi(V::subi(V::seti(256), wx), wy), w11);
    const I rb = weigh(V::andi(c00, m), V::andi(c10, m), V::andi(c01, m), V::andi(c11, m), w00, w10, w01, w11);
    const I ag = weigh(V::andi(V::template shr<8>(c00), m), V::andi(V::template shr<8>(c10), m), V::andi(V::template shr<8>(c01), m),
                       V::andi(V::template shr<8>(c11), m), w00, w10, w01, w11);
    return V::ori(V::andi(rb, m), V::template shl<8>(V::andi(ag, m)));
  }

  // Sums the four products, whose weights total 256, and shifts the result back down by eight
  // bits.
  [[gnu::always_inline]] static I weigh(I a, I b, I c, I d, I wa, I wb, I wc, I wd) {
    return V::template shr<8>(
        V::addi(V::addi(V::addi(V::mullo(a, wa), V::mullo(b, wb)), V::mullo(c, wc)), V::mullo(d, wd)));
  }

  // mixTexels.
  [[gnu::always_inline]] static I mix(I a, I b, I w) {
    // Linear mix in 1/256 steps, (a * (256 - w) + b * w) >> 8, on both masked halves. w = 0
    // returns a unchanged.
    const I m = V::seti(static_cast<int32_t>(kTexelLanes));
    const I rest = V::subi(V::seti(256), w);
    const I rb = V::template shr<8>(V::addi(V::mullo(V::andi(a, m), rest), V::mullo(V::andi(b, m), w)));
    const I ag =
        V::template shr<8>(V::addi(V::mullo(V::andi(V::template shr<8>(a), m), rest), V::mullo(V::andi(V::template shr<8>(b), m), w)));
    return V::ori(V::andi(rb, m), V::template shl<8>(V::andi(ag, m)));
  }

  // bilinearWrapped at (u * width, v * height) of the level of each lane.
  [[gnu::always_inline]] static I bilinearWrapped(const uint32_t* chain, I width, I height, I offset, F u, F v) {
    // Texel centres sit at half-integers, so the point moves back half a texel before flooring,
    // and the fractions are taken in 1/256. Example u = 0.25, width 8: x = 2, xh = 1.5, x0 = 1, wx
    // = 128.
    const F x = V::mul(u, V::tofloat(width)), y = V::mul(v, V::tofloat(height));
    const F xh = V::sub(x, V::set(0.5f)), yh = V::sub(y, V::set(0.5f));
    const I x0 = floorInt(xh), y0 = floorInt(yh);
    const I wx = V::trunc(V::mul(V::sub(xh, V::tofloat(x0)), V::set(256.0f)));
    const I wy = V::trunc(V::mul(V::sub(yh, V::tofloat(y0)), V::set(256.0f)));
    const I one = V::seti(1);
    // Coordinates wrap by ANDing with width - 1 and height - 1, which repeats the texture when
    // both sizes are powers of two. Example xh = -0.5 on width 8: x0 = -1 wraps to 7 and x0 + 1 to
    // 0.
    const I mx = V::subi(width, one), my = V::subi(height, one);
    // A texel's index is the level's offset in the chain, plus row times width, plus column.
    const I row0 = V::addi(offset, V::mullo(V::andi(y0, my), width));
    const I row1 = V::addi(offset, V::mullo(V::andi(V::addi(y0, one), my), width));
    const I ax0 = V::andi(x0, mx), ax1 = V::andi(V::addi(x0, one), mx);
    return bilinear(V::gather(chain, V::addi(row0, ax0)), V::gather(chain, V::addi(row0, ax1)),
                    V::gather(chain, V::addi(row1, ax0)), V::gather(chain, V::addi(row1, ax1)), wx, wy);
  }

  // Every lane reads the same level, so its size and offset are broadcast.
  [[gnu::always_inline]] static I bilinearAtLevel(const Texture& texture, int level, F u, F v) {
    const TextureLevel& l = texture.level(level);
    return bilinearWrapped(texture.argbChain(), V::seti(l.width), V::seti(l.height), V::seti(l.offset), u, v);
  }

  // Each lane reads its own level, so size and offset are gathered from the mip table by level
  // index.
  [[gnu::always_inline]] static I bilinearAtLevels(const Texture& texture, I level, F u, F v) {
    const MipTable& table = texture.mipTable();
    return bilinearWrapped(texture.argbChain(), V::gather(table.width, level), V::gather(table.height, level),
                           V::gather(table.offset, level), u, v);
  }

  // sampleWrapped of span_shader.cpp; every lane's level is in [base, last], whatever its
  // coordinates, so that every gather stays inside the chain.
  template <TexMode Tex>
  [[gnu::always_inline]] static I sampleWrapped(const Texture& texture, const StageSetup& s, F u, F v, F lod) {
    // Levels run from base to last, with maxMipLevel clamped into that range first. Plain Bilinear
    // mode samples base only and ignores lod.
    const int last = texture.levelCount() - 1;
    const int base = std::clamp(s.maxMipLevel, 0, last);
    if constexpr (Tex == TexMode::Bilinear) return bilinearAtLevel(texture, base, u, v);
    lod = V::add(lod, V::set(s.lodBias));
    // With no mip filter, or with base already the last level, only base is sampled.
    if (s.mipFilter == D3DTEXF_NONE || last == base) return bilinearAtLevel(texture, base, u, v);
    // Lanes whose lod is at or below 0, or NaN (the comparison is unordered), use base. When every
    // lane does, one broadcast level is enough.
    const M atBase = V::notGt(lod, V::set(0.0f));
    if (V::bits(atBase) == V::bits(V::allLanes())) return bilinearAtLevel(texture, base, u, v);
    // Caps lod at last - base, so no level derived from it passes last.
    lod = V::min(lod, V::set(static_cast<float>(last - base)));
    const I baseLanes = V::seti(base), lastLanes = V::seti(last);
    if (s.mipFilter == D3DTEXF_POINT) {
      // Point mip filtering rounds lod to the nearest level: lod 1.4 gives floor(1.9) = 1, so
      // level base + 1, capped at last.
      const I level = V::mini(lastLanes, V::addi(baseLanes, floorInt(V::add(lod, V::set(0.5f)))));
      return bilinearAtLevels(texture, V::selecti(atBase, baseLanes, level), u, v);
    }
    // Linear mip filtering: l0 takes the whole part, l1 the next level up to last, and w the
    // fraction in 1/256. Example base 0, last 3, lod 1.25: l0 = 1, l1 = 2, w = 64. At lod 3, l0 =
    // l1 = 3 and w = 0.
    const I whole = floorInt(lod);
    const I l0 = V::selecti(atBase, baseLanes, V::addi(baseLanes, whole));
    const I l1 = V::selecti(atBase, baseLanes, V::mini(lastLanes, V::addi(l0, V::seti(1))));
    const I w = V::selecti(atBase, V::seti(0),
                           V::trunc(V::mul(V::sub(lod, V::tofloat(whole)), V::set(256.0f))));
    const I a = bilinearAtLevels(texture, l0, u, v);
    // mixTexels(a, b, 0) and mixTexels(a, a, w) are a: the lanes that take a alone mix too.
    const M second = V::mandnot(V::mnot(V::eqi(w, V::seti(0))), V::eqi(l1, l0));
    // If no lane has both a nonzero weight and a distinct next level, the second gather and the
    // mix are skipped.
    if (V::bits(second) == 0) return a;
    return mix(a, bilinearAtLevels(texture, l1, u, v), w);
  }
};

// The interpolation values of one group of pixels.
template <class V>
struct Group {
  // b0..b2 are the barycentric weights, and z and invW are interpolated linearly on screen. w is 1
  // / invW, set only after the depth test.
  typename V::F b0, b1, b2, z, invW, w;
};

// setupTriangle stores each vertex's varyings multiplied by its 1/w. Multiplying the weighted sum
// by the pixel's w gives the perspective-correct value.
template <class V>
[[gnu::always_inline]] inline typename V::F interpolate(const Triangle& t, const Group<V>& g, int v) {
  return V::mul(V::add(V::add(V::mul(g.b0, V::set(t.varying(0, v))), V::mul(g.b1, V::set(t.varying(1, v)))),
                       V::mul(g.b2, V::set(t.varying(2, v)))),
                g.w);
}

// sampleChunk: the texel of stage 0 as four channels 0..1.
template <class V, TexMode Tex>
[[gnu::always_inline]] inline void sampleTexels(const Triangle& t, const StageSetup& stage, const Group<V>& g, typename V::F* texel) {
  using F = typename V::F;
  using I = typename V::I;
  // Without a texture the texel is white with full alpha, so modulating by it leaves the other
  // argument unchanged.
  if constexpr (Tex == TexMode::None) {
    for (int ch = 0; ch < 4; ++ch) texel[ch] = V::set(1.0f);
  } else {
    // u, v and q are perspective-correct. u and v are divided by q only after the level of detail
    // is found.
    F u = interpolate<V>(t, g, kVaryingTexture);
    F v = interpolate<V>(t, g, kVaryingTexture + 1);
    const F q = interpolate<V>(t, g, kVaryingTexture + 3);
    F lod = V::set(0.0f);
    if constexpr (Tex == TexMode::Mipmapped) {
      // The stored gradients are per-pixel derivatives of u/w and v/w. The quotient rule with the
      // 1/w gradient turns them into derivatives of u and v, scaled to texels of level 0.
      const float* gr = t.textureGradients(0);
      const TextureLevel& base = stage.texture->level(0);
      const F w = V::div(V::set(static_cast<float>(base.width)), g.invW);
      const F h = V::div(V::set(static_cast<float>(base.height)), g.invW);
      const F gw0 = V::set(t.invWGradient[0]), gw1 = V::set(t.invWGradient[1]);
      const F ux = V::mul(V::sub(V::set(gr[0]), V::mul(u, gw0)), w);
      const F vx = V::mul(V::sub(V::set(gr[2]), V::mul(v, gw0)), h);
      const F uy = V::mul(V::sub(V::set(gr[1]), V::mul(u, gw1)), w);
      const F vy = V::mul(V::sub(V::set(gr[3]), V::mul(v, gw1)), h);
      // rho2 is the larger squared footprint along x or y, so lod = 0.5 * log2(rho2) is log2 of
      // its length. A zero, infinite or NaN footprint gives lod 0, and log2 is fed 1 there.
      const F rho2 = V::max(V::add(V::mul(ux, ux), V::mul(vx, vx)), V::add(V::mul(uy, uy), V::mul(vy, vy)));
      const typename V::M usable = V::mand(V::gt(rho2, V::set(0.0f)), Lanes<V>::finite(rho2));
      const F log2 = V::log2(V::select(usable, rho2, V::set(1.0f)));
      lod = V::select(usable, V::mul(V::set(0.5f), log2), V::set(0.0f));
    }
    // A zero q gives invQ = 0, which sends u and v to 0. safe then turns infinities and NaN into 0
    // before sampling.
    const F invQ = V::select(V::ne(q, V::set(0.0f)), V::div(V::set(1.0f), q), V::set(0.0f));
    u = Lanes<V>::safe(V::mul(u, invQ));
    v = Lanes<V>::safe(V::mul(v, invQ));
    const I texels = Lanes<V>::template sampleWrapped<Tex>(*stage.texture, stage, u, v, lod);
    const F k = V::set(1.0f / 255.0f);
    const I byte = V::seti(0xFF);
    // Unpacks bits 16, 8, 0 and 24 into channels 0, 1, 2 and 3, scaling each byte by 1/255.
    texel[0] = V::mul(V::tofloat(V::andi(V::template shr<16>(texels), byte)), k);
    texel[1] = V::mul(V::tofloat(V::andi(V::template shr<8>(texels), byte)), k);
    texel[2] = V::mul(V::tofloat(V::andi(texels, byte)), k);
    texel[3] = V::mul(V::tofloat(V::template shr<24>(texels)), k);
  }
}

// The colour or alpha operation of stage 0.
template <class V>
[[gnu::always_inline]] inline typename V::F combine(uint8_t op, typename V::F a1, typename V::F a2) {
  // kSelectArg1 and kSelectArg2 each pass one argument through; any other op multiplies the two.
  if (op == kSelectArg1) return a1;
  if (op == kSelectArg2) return a2;
  return V::mul(a1, a2);
}

// The pixels of a group in one row: contiguous, loaded and stored under the mask.
template <class V>
struct RowPixels {
  uint32_t* color;  // the group's first pixel
  uint32_t* depth;  // null without a depth buffer
  size_t first;     // index of the group's first pixel in the target
  // Masked loads and stores touch only live lanes, so pixels past the end of the span are neither
  // read nor written.
  typename V::I loadDepth(typename V::M live) const { return V::maskLoad(depth, live); }
  void storeDepth(typename V::M live, typename V::I v) const { V::maskStore(depth, live, v); }
  typename V::I loadColor(typename V::M live) const { return V::maskLoad(color, live); }
  void storeColor(typename V::M live, typename V::I v) const { V::maskStore(color, live, v); }
  // Lane i is pixel first + i. The per-lane alpha and blend path uses this index.
  size_t index(int lane) const { return first + lane; }
};

// The pixels of a group gathered from several rows: lane i is pixel index[i].
template <class V>
struct GatheredPixels {
  uint32_t* color;
  uint32_t* depth;
  const int32_t* index_;  // V::N entries, aligned
  typename V::I lanes;    // the same, in a vector
  // Gathers and scatters address each lane through lanes, so one group can hold pixels from
  // several rows. Masked lanes are not touched.
  typename V::I loadDepth(typename V::M live) const { return V::maskGather(depth, lanes, live); }
  void storeDepth(typename V::M live, typename V::I v) const { V::maskScatter(depth, lanes, live, v); }
  typename V::I loadColor(typename V::M live) const { return V::maskGather(color, lanes, live); }
  void storeColor(typename V::M live, typename V::I v) const { V::maskScatter(color, lanes, live, v); }
  size_t index(int lane) const { return static_cast<size_t>(index_[lane]); }
};

// One group of pixels whose barycentric weights g.b0..b2 are set: depth test, then
// interpolation, texture, stage 0, specular, fog and output, lane by lane as the scalar
// span does per pixel.
template <class V, bool DepthTest, TexMode Tex, bool Specular, FogMode Fog, class Pixels>
[[gnu::always_inline]] inline void shadeGroup(const DrawState& s, const RenderTarget& rt, const Triangle& t,
                                              Group<V>& g, typename V::M live, const Pixels& pixels) {
  using F = typename V::F;
  using I = typename V::I;
  constexpr int N = V::N;
  const StageSetup& stage = s.stages[0];
  const DrawState::SpanCombine k = s.spanCombine;
  const uint32_t mask = writeMask(s);
  const F one = V::set(1.0f);
  // Depth and 1/w are interpolated linearly in screen space, with no perspective correction.
  g.z = V::add(V::add(V::mul(g.b0, V::set(t.z[0])), V::mul(g.b1, V::set(t.z[1]))), V::mul(g.b2, V::set(t.z[2])));
  g.invW = V::add(V::add(V::mul(g.b0, V::set(t.invW[0])), V::mul(g.b1, V::set(t.invW[1]))),
                  V::mul(g.b2, V::set(t.invW[2])));
  I depth = V::seti(0);
  // The depth test runs first. Failing lanes leave live, and a group with no live lane returns
  // before the division and the texture reads.
  if constexpr (DepthTest) {
    depth = Lanes<V>::depth(g.z, rt.depthBits);
    live = V::mand(live, Lanes<V>::depthPasses(s.zFunc, depth, pixels.loadDepth(live)));
    if (V::bits(live) == 0) return;
  }
  // Only interpolation, texturing and w-based fog need w, so the division waits until after the
  // early return.
  g.w = V::div(one, g.invW);

  F diffuse[4], texel[4], color[4];
  for (int ch = 0; ch < 4; ++ch) diffuse[ch] = interpolate<V>(t, g, kVaryingDiffuse + ch);
  sampleTexels<V, Tex>(t, stage, g, texel);
  // Each argument of the colour and alpha operations is the texel when it names kArgTexture, and
  // the interpolated diffuse otherwise.
  for (int ch = 0; ch < 3; ++ch)
    color[ch] = combine<V>(k.colorOp, k.colorArg1 == kArgTexture ? texel[ch] : diffuse[ch],
                           k.colorArg2 == kArgTexture ? texel[ch] : diffuse[ch]);
  color[3] = combine<V>(k.alphaOp, k.alphaArg1 == kArgTexture ? texel[3] : diffuse[3],
                        k.alphaArg2 == kArgTexture ? texel[3] : diffuse[3]);
  // Specular is added to red, green and blue and capped at 1 from above only.
  if constexpr (Specular) {
    for (int ch = 0; ch < 3; ++ch)
      color[ch] = V::min(one, V::add(color[ch], interpolate<V>(t, g, kVaryingSpecular + ch)));
  }
  if constexpr (Fog != FogMode::None) {
    F factor;
    if constexpr (Fog == FogMode::Table) {
      // Table fog measures distance with w or with z, as wFog selects.
      const F d = s.wFog ? g.w : g.z;
      if (s.fogTableMode == D3DFOG_LINEAR) {
        // fogFormula's linear case.
        const F end = V::set(s.fogEnd);
        // Linear fog is (end - d) / (end - start), clamped to [0, 1]. When end equals start it
        // becomes a step: 1 below end, 0 at or past it. Example start 10, end 20, d 15: factor
        // 0.5.
        factor = s.fogEnd != s.fogStart ? V::div(V::sub(end, d), V::set(s.fogEnd - s.fogStart))
                                        : V::select(V::lt(d, end), one, V::set(0.0f));
        factor = V::min(one, V::max(V::set(0.0f), factor));
      } else {
        // Other table modes run through tableFogFactor one lane at a time.
        alignas(64) float values[N];
        V::store(values, d);
        for (int i = 0; i < N; ++i) values[i] = tableFogFactor(s, values[i]);
        factor = V::load(values);
      }
    } else {
      // Vertex fog reads the interpolated fog varying, clamped to [0, 1].
      factor = V::min(one, V::max(V::set(0.0f), interpolate<V>(t, g, kVaryingFog)));
    }
    const float fog[3] = {s.fogColor.r, s.fogColor.g, s.fogColor.b};
    // A factor of 1 keeps the colour, and 0 gives the fog colour.
    for (int ch = 0; ch < 3; ++ch)
      color[ch] = V::add(V::mul(factor, color[ch]), V::mul(V::sub(one, factor), V::set(fog[ch])));
  }

  // Without blending or alpha test, every live lane is written straight from the vectors: depth
  // first if zWrite is set, then the packed colour.
  if (!s.blend && !s.alphaTest) {
    if constexpr (DepthTest) {
      if (s.zWrite) pixels.storeDepth(live, depth);
    }
    I packed = Lanes<V>::packColor(color);
    // A partial write mask keeps the old colour's bits outside it, which needs the current colour
    // loaded under live. Example: mask 0x00FFFFFF keeps each pixel's old top byte. A full mask
    // skips that load.
    if (mask != 0xFFFFFFFFu) {
      const I keep = V::seti(static_cast<int32_t>(~mask));
      packed = V::ori(V::andi(pixels.loadColor(live), keep), V::andi(packed, V::seti(static_cast<int32_t>(mask))));
    }
    pixels.storeColor(live, packed);
    return;
  }
  // Alpha test and blending: the scalar span's per-pixel code on each live lane.
  alignas(64) float channels[4][N];
  // Colours and depths go into arrays so each live lane can run the scalar alpha test, depth write
  // and writeColor.
  alignas(64) uint32_t depths[N];
  for (int ch = 0; ch < 4; ++ch) V::store(channels[ch], color[ch]);
  if constexpr (DepthTest) V::storei(depths, depth);
  // Visits live lanes from lowest to highest: ctz finds a lane, and lanes &= lanes - 1 clears it.
  for (unsigned lanes = V::bits(live); lanes != 0; lanes &= lanes - 1) {
    const int i = __builtin_ctz(lanes);
    const Color c{channels[0][i], channels[1][i], channels[2][i], channels[3][i]};
    // A pixel that fails the alpha test writes neither depth nor colour.
    if (s.alphaTest && !compare(s.alphaFunc, toByte(c.a), s.alphaRef)) continue;
    if constexpr (DepthTest) {
      if (s.zWrite) rt.depth[pixels.index(i)] = depths[i];
    }
    writeColor(s, rt, pixels.index(i), c);
  }
}

// Shades n pixels of row y from x0 in groups of N, and masks the last group to the pixels left.
// Example n = 13, N = 8: groups start at 0 with 8 live lanes and at 8 with 5.
template <class V, bool DepthTest, TexMode Tex, bool Specular, FogMode Fog>
void laneSpan(const DrawState& s, const RenderTarget& rt, const Triangle& t, int y, int x0, int n) {
  constexpr int N = V::N;
  const size_t rowStart = static_cast<size_t>(y) * rt.width + x0;
  int64_t e[3];
  // Computes the edge values at the span's first pixel in setupTriangle's fixed-point form.
  // V::Edges then steps them by edgeA per lane, as floats.
  for (int i = 0; i < 3; ++i) e[i] = t.edgeA[i] * x0 + t.edgeB[i] * y + t.edgeC[i];
  const typename V::Edges edges(t.edgeA, e, n);
  const typename V::F invArea = V::set(t.invArea);
  for (int start = 0; start < n; start += N) {
    Group<V> g;
    // Weights are edge values times 1 / area. No coverage test happens here; the caller's x0 and n
    // choose the pixels.
    g.b0 = V::mul(edges.lanes(0, start), invArea);
    g.b1 = V::mul(edges.lanes(1, start), invArea);
    g.b2 = V::mul(edges.lanes(2, start), invArea);
    // The depth pointer stays null without a depth buffer, instead of being an offset from null.
    const RowPixels<V> pixels{rt.color + rowStart + start, rt.depth ? rt.depth + rowStart + start : nullptr,
                              rowStart + start};
    shadeGroup<V, DepthTest, Tex, Specular, Fog>(s, rt, t, g, V::lanesBelow(n - start), pixels);
  }
}

// The spans of a small triangle, pixel after pixel in row order, packed N to a group
// whatever the rows they lie in.
template <class V, bool DepthTest, TexMode Tex, bool Specular, FogMode Fog>
void lanePacked(const DrawState& s, const RenderTarget& rt, const Triangle& t, const SpanRow* rows, int count) {
  constexpr int N = V::N;
  // The buffers start zeroed, so unused lanes of a first partial group hold pixel 0 and zero
  // edges. Later partial groups keep the previous group's entries; the mask stops writes to both.
  alignas(64) float edge[3][N] = {};
  alignas(64) int32_t index[N] = {};
  const typename V::F invArea = V::set(t.invArea);
  int filled = 0;
  // Shades the buffered pixels with lanes at filled and above masked off, then empties the buffer.
  auto shade = [&] {
    Group<V> g;
    g.b0 = V::mul(V::load(edge[0]), invArea);
    g.b1 = V::mul(V::load(edge[1]), invArea);
    g.b2 = V::mul(V::load(edge[2]), invArea);
    const GatheredPixels<V> pixels{rt.color, rt.depth, index, V::loadi(index)};
    shadeGroup<V, DepthTest, Tex, Specular, Fog>(s, rt, t, g, V::lanesBelow(filled), pixels);
    filled = 0;
  };
  for (const SpanRow* row = rows; row != rows + count; ++row) {
    int64_t e[3];
    // Each row's edge values start at its x0 and advance by edgeA per pixel in 64-bit integers.
    // Each value is converted to float as it is buffered.
    for (int i = 0; i < 3; ++i) e[i] = t.edgeA[i] * row->x0 + t.edgeB[i] * row->y + t.edgeC[i];
    // Pixel indices are y * width + x in 32 bits, which is the gather lanes' width.
    const int32_t first = row->y * rt.width + row->x0;
    for (int j = 0; j < row->n; ++j) {
      for (int i = 0; i < 3; ++i) edge[i][filled] = static_cast<float>(e[i] + t.edgeA[i] * j);
      index[filled] = first + j;
      // A group is shaded as soon as it holds N pixels, so one group can span rows.
      if (++filled == N) shade();
    }
  }
  // Shades the remainder, fewer than N pixels, last.
  if (filled > 0) shade();
}

// The span functions of lane type V. Spans shorter than kNarrowSpan cost less one pixel at
// a time than the vector set-up: they go to the draw's narrow scalar instance.
template <class V>
struct LaneSpans {
  static constexpr int kNarrowSpan = 4;

  template <bool DepthTest, TexMode Tex, bool Specular, FogMode Fog>
  struct Instance {
    static void run(const DrawState& s, const RenderTarget& rt, const Triangle& t, int y, int x0, int n,
                    float* scratch) {
      // Below kNarrowSpan, the draw's narrowSpan runs and gets the scratch buffer, which the lane
      // path does not use.
      if (n < kNarrowSpan) return s.narrowSpan(s, rt, t, y, x0, n, scratch);
      laneSpan<V, DepthTest, Tex, Specular, Fog>(s, rt, t, y, x0, n);
    }
  };

  template <bool DepthTest, TexMode Tex, bool Specular, FogMode Fog>
  struct Packed {
    // Packed has no narrow fall-back: every row passed in goes through lanePacked.
    static void run(const DrawState& s, const RenderTarget& rt, const Triangle& t, const SpanRow* rows, int count) {
      lanePacked<V, DepthTest, Tex, Specular, Fog>(s, rt, t, rows, count);
    }
  };
};

}  // namespace
}  // namespace d3d8sw
