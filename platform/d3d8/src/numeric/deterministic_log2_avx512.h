// deterministicLog2 on sixteen lanes with AVX-512 F and DQ: each lane does the scalar
// function's operations in the same order (the double part eight lanes at a time), so the
// bits agree. Include after `#pragma GCC target("avx512f,avx512dq")`, <immintrin.h> and
// deterministic_log2.h; internal linkage, so that copies compiled for other instruction
// sets never merge.
#pragma once

namespace d3d8sw {
namespace {

[[gnu::always_inline]] inline __m256 deterministicLog2Half(__m256 z, __m256i k, __m256i j) {
  const __m256i index = _mm256_slli_epi32(j, 1);  // two doubles per interval
  const __m512d invC = _mm512_i32gather_pd(index, &kLog2Intervals[0].invC, 8);
  const __m512d logC = _mm512_i32gather_pd(index, &kLog2Intervals[0].logC, 8);
  const __m512d r = _mm512_sub_pd(_mm512_mul_pd(_mm512_cvtps_pd(z), invC), _mm512_set1_pd(1.0));
  const __m512d whole = _mm512_add_pd(_mm512_cvtepi32_pd(k), logC);
  const double* a = kLog2Series;
  __m512d p = _mm512_mul_pd(r, _mm512_set1_pd(a[5]));
  for (int i = 4; i >= 1; --i) p = _mm512_mul_pd(r, _mm512_add_pd(_mm512_set1_pd(a[i]), p));
  p = _mm512_add_pd(_mm512_set1_pd(a[0]), p);
  return _mm512_cvtpd_ps(_mm512_add_pd(whole, _mm512_mul_pd(r, p)));
}

[[gnu::always_inline]] inline __m512 deterministicLog2Lanes(__m512 x) {
  const __mmask16 subnormal = _mm512_cmplt_epu32_mask(_mm512_castps_si512(x), _mm512_set1_epi32(0x00800000));
  const __m512i bits = _mm512_castps_si512(_mm512_mask_mul_ps(x, subnormal, x, _mm512_set1_ps(0x1p23f)));
  const __m512i shifted = _mm512_sub_epi32(bits, _mm512_set1_epi32(static_cast<int32_t>(kLog2Offset)));
  const __m512i j = _mm512_and_si512(_mm512_srli_epi32(shifted, 23 - kLog2IntervalBits),
                                     _mm512_set1_epi32((1 << kLog2IntervalBits) - 1));
  const __m512i k = _mm512_mask_sub_epi32(_mm512_srai_epi32(shifted, 23), subnormal, _mm512_srai_epi32(shifted, 23),
                                          _mm512_set1_epi32(23));
  const __m512 z = _mm512_castsi512_ps(
      _mm512_sub_epi32(bits, _mm512_and_si512(shifted, _mm512_set1_epi32(static_cast<int32_t>(0xFF800000u)))));
  const __m256 lo =
      deterministicLog2Half(_mm512_castps512_ps256(z), _mm512_castsi512_si256(k), _mm512_castsi512_si256(j));
  const __m256 hi = deterministicLog2Half(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(z), 1)),
                                          _mm512_extracti64x4_epi64(k, 1), _mm512_extracti64x4_epi64(j, 1));
  return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1);
}

}  // namespace
}  // namespace d3d8sw
