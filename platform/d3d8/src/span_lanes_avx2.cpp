// The specialised spans eight pixels at a time with AVX2, for processors that have it
// (span_modes.h). No FMA: each lane rounds as the scalar span does.
#include "target_region.h"
KELVANE_ALLOW_UNDEFINED_VECTORS()
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "output_merge.h"
#include "pipeline.h"
#include "resources.h"
#include "span_modes.h"
#include "texture_filter.h"

KELVANE_TARGET_BEGIN("avx2")
#include "deterministic_log2_avx2.h"

namespace d3d8sw {
namespace {

struct Avx2 {
  static constexpr int N = 8;
  using F = __m256;
  using I = __m256i;
  using M = __m256i;  // all bits of a lane set or clear

  static F set(float v) { return _mm256_set1_ps(v); }
  static I seti(int32_t v) { return _mm256_set1_epi32(v); }
  static F load(const float* p) { return _mm256_loadu_ps(p); }
  static void store(float* p, F v) { _mm256_storeu_ps(p, v); }
  static void storei(uint32_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static I maskLoad(const uint32_t* p, M m) { return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), m); }
  static void maskStore(uint32_t* p, M m, I v) { _mm256_maskstore_epi32(reinterpret_cast<int*>(p), m, v); }
  static I loadi(const int32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
  static I maskGather(const uint32_t* base, I index, M m) {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(base), index, m, 4);
  }
  // No scatter in AVX2: lane by lane.
  static void maskScatter(uint32_t* base, I index, M m, I v) {
    alignas(32) int32_t at[N];
    alignas(32) uint32_t values[N];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    _mm256_store_si256(reinterpret_cast<__m256i*>(values), v);
    for (unsigned lanes = bits(m); lanes != 0; lanes &= lanes - 1) {
      const int i = __builtin_ctz(lanes);
      base[at[i]] = values[i];
    }
  }
  static I gather(const uint32_t* base, I index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 4);
  }
  static I gather(const int32_t* base, I index) { return _mm256_i32gather_epi32(base, index, 4); }

  static F add(F a, F b) { return _mm256_add_ps(a, b); }
  static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F div(F a, F b) { return _mm256_div_ps(a, b); }
  // std::min(a, b) and std::max(a, b), NaN and signed zeros included: the instruction
  // returns its second operand unless the comparison holds.
  static F min(F a, F b) { return _mm256_min_ps(b, a); }
  static F max(F a, F b) { return _mm256_max_ps(b, a); }
  static F abs(F a) { return _mm256_castsi256_ps(_mm256_and_si256(_mm256_castps_si256(a), seti(0x7FFFFFFF))); }
  static F select(M m, F a, F b) { return _mm256_blendv_ps(b, a, _mm256_castsi256_ps(m)); }

  static M lt(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LT_OQ)); }
  static M gt(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GT_OQ)); }
  static M ne(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_NEQ_UQ)); }
  static M notGt(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_NGT_UQ)); }

  static I addi(I a, I b) { return _mm256_add_epi32(a, b); }
  static I subi(I a, I b) { return _mm256_sub_epi32(a, b); }
  static I mullo(I a, I b) { return _mm256_mullo_epi32(a, b); }
  static I andi(I a, I b) { return _mm256_and_si256(a, b); }
  static I ori(I a, I b) { return _mm256_or_si256(a, b); }
  static I mini(I a, I b) { return _mm256_min_epi32(a, b); }
  template <int K>
  static I shr(I a) { return _mm256_srli_epi32(a, K); }
  template <int K>
  static I shl(I a) { return _mm256_slli_epi32(a, K); }
  template <int K>
  static I sar(I a) { return _mm256_srai_epi32(a, K); }
  static I selecti(M m, I a, I b) { return _mm256_blendv_epi8(b, a, m); }
  static F tofloat(I a) { return _mm256_cvtepi32_ps(a); }
  static I trunc(F a) { return _mm256_cvttps_epi32(a); }

  static M eqi(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
  static M ltu(I a, I b) {
    const I sign = seti(static_cast<int32_t>(0x80000000u));
    return _mm256_cmpgt_epi32(_mm256_xor_si256(b, sign), _mm256_xor_si256(a, sign));
  }
  static M mand(M a, M b) { return _mm256_and_si256(a, b); }
  static M mandnot(M a, M b) { return _mm256_andnot_si256(b, a); }  // a and not b
  static M mnot(M a) { return _mm256_xor_si256(a, allLanes()); }
  static M allLanes() { return _mm256_set1_epi32(-1); }
  static M noLanes() { return _mm256_setzero_si256(); }
  static M lanesBelow(int n) { return _mm256_cmpgt_epi32(seti(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)); }
  static unsigned bits(M m) { return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(m))); }

  static F log2(F x) { return deterministicLog2Lanes(x); }

  // The edge values e + a * (start + lane) of a span as floats. Through doubles (exact
  // below 2^51, then one rounding to float, as the scalar conversion rounds) when both
  // ends of the span are in that range, else one lane at a time.
  struct Edges {
    Edges(const int64_t* a, const int64_t* e, int n) {
      constexpr int64_t limit = int64_t{1} << 51;
      viaDouble = true;
      for (int i = 0; i < 3; ++i) {
        a_[i] = a[i];
        e_[i] = e[i];
        const int64_t last = e[i] + a[i] * (n - 1);
        viaDouble = viaDouble && e[i] > -limit && e[i] < limit && last > -limit && last < limit;
        for (int lane = 0; lane < N; ++lane) steps_[i][lane] = a[i] * lane;
      }
    }
    F lanes(int i, int start) const {
      const int64_t first = e_[i] + a_[i] * start;
      if (!viaDouble) {
        alignas(32) float v[N];
        for (int lane = 0; lane < N; ++lane) v[lane] = static_cast<float>(first + steps_[i][lane]);
        return _mm256_load_ps(v);
      }
      const __m256i base = _mm256_set1_epi64x(first);
      return _mm256_set_m128(viaDoubles(base, steps_[i] + 4), viaDoubles(base, steps_[i]));
    }
    static __m128 viaDoubles(__m256i base, const int64_t* steps) {
      // Adding 1.5 * 2^52 puts an integer below 2^51 in the mantissa of a double.
      const __m256i biased = _mm256_add_epi64(_mm256_add_epi64(base, _mm256_set1_epi64x(0x4338000000000000)),
                                              _mm256_load_si256(reinterpret_cast<const __m256i*>(steps)));
      return _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_castsi256_pd(biased), _mm256_set1_pd(0x1.8p52)));
    }
    alignas(32) int64_t steps_[3][N];
    int64_t a_[3], e_[3];
    bool viaDouble;
  };
};

}  // namespace
}  // namespace d3d8sw

#include "span_lanes.h"

KELVANE_TARGET_END()

namespace d3d8sw {

SpanFunction avx2Span(const SpanKind& kind) { return spanInstance<LaneSpans<Avx2>::Instance>(kind); }
PackedSpanFunction avx2PackedSpans(const SpanKind& kind) {
  return spanInstance<LaneSpans<Avx2>::Packed, PackedSpanFunction>(kind);
}

}  // namespace d3d8sw
