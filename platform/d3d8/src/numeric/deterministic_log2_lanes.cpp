// deterministicLog2 over arrays with the vector lanes of the spans, so that tests can
// compare them with the scalar function.
#include "target_region.h"
KELVANE_ALLOW_UNDEFINED_VECTORS()
#include <immintrin.h>

#include <cstddef>
#include <cstring>

#include "deterministic_log2.h"

KELVANE_TARGET_BEGIN("avx2")
#include "deterministic_log2_avx2.h"

namespace d3d8sw {

void deterministicLog2Avx2(const float* in, float* out, size_t n) {
  for (size_t i = 0; i < n; i += 8) {
    float lanes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const size_t m = n - i < 8 ? n - i : 8;
    std::memcpy(lanes, in + i, m * sizeof(float));
    _mm256_storeu_ps(lanes, deterministicLog2Lanes(_mm256_loadu_ps(lanes)));
    std::memcpy(out + i, lanes, m * sizeof(float));
  }
}

}  // namespace d3d8sw

KELVANE_TARGET_END()

KELVANE_TARGET_BEGIN("avx512f,avx512dq")
#include "deterministic_log2_avx512.h"

namespace d3d8sw {

void deterministicLog2Avx512(const float* in, float* out, size_t n) {
  for (size_t i = 0; i < n; i += 16) {
    float lanes[16];
    for (float& lane : lanes) lane = 1.0f;
    const size_t m = n - i < 16 ? n - i : 16;
    std::memcpy(lanes, in + i, m * sizeof(float));
    _mm512_storeu_ps(lanes, deterministicLog2Lanes(_mm512_loadu_ps(lanes)));
    std::memcpy(out + i, lanes, m * sizeof(float));
  }
}

}  // namespace d3d8sw

KELVANE_TARGET_END()
