// deterministicLog2 on eight lanes with AVX2: each lane does the scalar function's
// operations in the same order (the double part four lanes at a time), so the bits agree.
// Include after `#pragma GCC target("avx2")`, <immintrin.h> and deterministic_log2.h;
// internal linkage, so that copies compiled for other instruction sets never merge.
#pragma once

namespace d3d8sw {
namespace {

[[gnu::always_inline]] inline __m128 deterministicLog2Half(__m128 z, __m128i k, __m128i j) {
  const __m128i index = _mm_slli_epi32(j, 1);  // two doubles per interval
  const __m256d invC = _mm256_i32gather_pd(&kLog2Intervals[0].invC, index, 8);
  const __m256d logC = _mm256_i32gather_pd(&kLog2Intervals[0].logC, index, 8);
  const __m256d r = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtps_pd(z), invC), _mm256_set1_pd(1.0));
  const __m256d whole = _mm256_add_pd(_mm256_cvtepi32_pd(k), logC);
  const double* a = kLog2Series;
  __m256d p = _mm256_mul_pd(r, _mm256_set1_pd(a[5]));
  for (int i = 4; i >= 1; --i) p = _mm256_mul_pd(r, _mm256_add_pd(_mm256_set1_pd(a[i]), p));
  p = _mm256_add_pd(_mm256_set1_pd(a[0]), p);
  return _mm256_cvtpd_ps(_mm256_add_pd(whole, _mm256_mul_pd(r, p)));
}

[[gnu::always_inline]] inline __m256 deterministicLog2Lanes(__m256 x) {
  const __m256i sign = _mm256_set1_epi32(static_cast<int32_t>(0x80000000u));
  const __m256i subnormal =  // bits below the smallest normal, compared unsigned
      _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(0x00800000u ^ 0x80000000u)),
                         _mm256_xor_si256(_mm256_castps_si256(x), sign));
  const __m256i bits = _mm256_castps_si256(
      _mm256_blendv_ps(x, _mm256_mul_ps(x, _mm256_set1_ps(0x1p23f)), _mm256_castsi256_ps(subnormal)));
  const __m256i shifted = _mm256_sub_epi32(bits, _mm256_set1_epi32(static_cast<int32_t>(kLog2Offset)));
  const __m256i j = _mm256_and_si256(_mm256_srli_epi32(shifted, 23 - kLog2IntervalBits),
                                     _mm256_set1_epi32((1 << kLog2IntervalBits) - 1));
  const __m256i k = _mm256_add_epi32(_mm256_srai_epi32(shifted, 23), _mm256_and_si256(subnormal, _mm256_set1_epi32(-23)));
  const __m256 z = _mm256_castsi256_ps(
      _mm256_sub_epi32(bits, _mm256_and_si256(shifted, _mm256_set1_epi32(static_cast<int32_t>(0xFF800000u)))));
  const __m128 lo =
      deterministicLog2Half(_mm256_castps256_ps128(z), _mm256_castsi256_si128(k), _mm256_castsi256_si128(j));
  const __m128 hi =
      deterministicLog2Half(_mm256_extractf128_ps(z, 1), _mm256_extracti128_si256(k, 1), _mm256_extracti128_si256(j, 1));
  return _mm256_set_m128(hi, lo);
}

}  // namespace
}  // namespace d3d8sw
