// The specialised spans sixteen pixels at a time with AVX-512 (F and DQ), for processors
// that have it (span_modes.h). No FMA: each lane rounds as the scalar span does.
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

KELVANE_TARGET_BEGIN("avx512f,avx512dq")
#include "deterministic_log2_avx512.h"

namespace d3d8sw {
namespace {

struct Avx512 {
  static constexpr int N = 16;
  using F = __m512;
  using I = __m512i;
  using M = __mmask16;

  static F set(float v) { return _mm512_set1_ps(v); }
  static I seti(int32_t v) { return _mm512_set1_epi32(v); }
  static F load(const float* p) { return _mm512_loadu_ps(p); }
  static void store(float* p, F v) { _mm512_storeu_ps(p, v); }
  static void storei(uint32_t* p, I v) { _mm512_storeu_si512(p, v); }
  static I maskLoad(const uint32_t* p, M m) { return _mm512_maskz_loadu_epi32(m, p); }
  static void maskStore(uint32_t* p, M m, I v) { _mm512_mask_storeu_epi32(p, m, v); }
  static I loadi(const int32_t* p) { return _mm512_load_si512(p); }
  static I maskGather(const uint32_t* base, I index, M m) {
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, index, base, 4);
  }
  static void maskScatter(uint32_t* base, I index, M m, I v) { _mm512_mask_i32scatter_epi32(base, m, index, v, 4); }
  static I gather(const uint32_t* base, I index) { return _mm512_i32gather_epi32(index, base, 4); }
  static I gather(const int32_t* base, I index) { return _mm512_i32gather_epi32(index, base, 4); }

  static F add(F a, F b) { return _mm512_add_ps(a, b); }
  static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
  static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
  static F div(F a, F b) { return _mm512_div_ps(a, b); }
  // std::min(a, b) and std::max(a, b), NaN and signed zeros included: the instruction
  // returns its second operand unless the comparison holds.
  static F min(F a, F b) { return _mm512_min_ps(b, a); }
  static F max(F a, F b) { return _mm512_max_ps(b, a); }
  static F abs(F a) { return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), seti(0x7FFFFFFF))); }
  static F select(M m, F a, F b) { return _mm512_mask_blend_ps(m, b, a); }

  static M lt(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  static M gt(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
  static M ne(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_NEQ_UQ); }
  static M notGt(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_NGT_UQ); }

  static I addi(I a, I b) { return _mm512_add_epi32(a, b); }
  static I subi(I a, I b) { return _mm512_sub_epi32(a, b); }
  static I mullo(I a, I b) { return _mm512_mullo_epi32(a, b); }
  static I andi(I a, I b) { return _mm512_and_si512(a, b); }
  static I ori(I a, I b) { return _mm512_or_si512(a, b); }
  static I mini(I a, I b) { return _mm512_min_epi32(a, b); }
  template <int K>
  static I shr(I a) { return _mm512_srli_epi32(a, K); }
  template <int K>
  static I shl(I a) { return _mm512_slli_epi32(a, K); }
  template <int K>
  static I sar(I a) { return _mm512_srai_epi32(a, K); }
  static I selecti(M m, I a, I b) { return _mm512_mask_blend_epi32(m, b, a); }
  static F tofloat(I a) { return _mm512_cvtepi32_ps(a); }
  static I trunc(F a) { return _mm512_cvttps_epi32(a); }

  static M eqi(I a, I b) { return _mm512_cmpeq_epi32_mask(a, b); }
  static M ltu(I a, I b) { return _mm512_cmplt_epu32_mask(a, b); }
  static M mand(M a, M b) { return static_cast<M>(a & b); }
  static M mandnot(M a, M b) { return static_cast<M>(a & ~b); }
  static M mnot(M a) { return static_cast<M>(~a); }
  static M allLanes() { return 0xFFFF; }
  static M noLanes() { return 0; }
  static M lanesBelow(int n) { return n >= N ? allLanes() : static_cast<M>((1u << n) - 1); }
  static unsigned bits(M m) { return m; }

  static F log2(F x) { return deterministicLog2Lanes(x); }

  // The edge values e + a * (start + lane) of a span as floats (the conversion rounds as
  // the scalar one does).
  struct Edges {
    Edges(const int64_t* a, const int64_t* e, int) {
      for (int i = 0; i < 3; ++i) {
        a_[i] = a[i];
        e_[i] = e[i];
        for (int lane = 0; lane < N; ++lane) steps_[i][lane] = a[i] * lane;
      }
    }
    F lanes(int i, int start) const {
      const __m512i first = _mm512_set1_epi64(e_[i] + a_[i] * start);
      const __m256 lo = _mm512_cvtepi64_ps(_mm512_add_epi64(first, _mm512_load_si512(steps_[i])));
      const __m256 hi = _mm512_cvtepi64_ps(_mm512_add_epi64(first, _mm512_load_si512(steps_[i] + 8)));
      return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1);
    }
    alignas(64) int64_t steps_[3][N];
    int64_t a_[3], e_[3];
  };
};

}  // namespace
}  // namespace d3d8sw

#include "span_lanes.h"

KELVANE_TARGET_END()

namespace d3d8sw {

SpanFunction avx512Span(const SpanKind& kind) { return spanInstance<LaneSpans<Avx512>::Instance>(kind); }
PackedSpanFunction avx512PackedSpans(const SpanKind& kind) {
  return spanInstance<LaneSpans<Avx512>::Packed, PackedSpanFunction>(kind);
}

}  // namespace d3d8sw
