// Which vector instructions the processor runs, and the level a device's spans use.
#include <cstdlib>
#include <string>

#include "span_modes.h"

namespace d3d8sw {

// Checks whether the processor runs AVX2, or AVX-512 with both the foundation and
// doubleword/quadword extensions, and lowers a requested level to one it can run.
bool SimdLevelSupported(SimdLevel level) {
  __builtin_cpu_init();
  switch (level) {
    case SimdLevel::Avx2: return __builtin_cpu_supports("avx2");
    case SimdLevel::Avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    default: return true;
  }
}

SimdLevel resolveSimdLevel(SimdLevel level) {
  if (level == SimdLevel::Best) {
    level = SimdLevel::Avx512;
    // Best starts at AVX-512, and this environment variable can lower it to scalar or AVX2. Any
    // other value leaves it unchanged.
    if (const char* value = std::getenv("KELVANE_D3D8_SIMD")) {
      const std::string name = value;
      if (name == "scalar") level = SimdLevel::Scalar;
      if (name == "avx2") level = SimdLevel::Avx2;
    }
  }
  // These run in this order, so an unsupported AVX-512 request can fall through AVX2 to scalar.
  if (level == SimdLevel::Avx512 && !SimdLevelSupported(level)) level = SimdLevel::Avx2;
  if (level == SimdLevel::Avx2 && !SimdLevelSupported(level)) level = SimdLevel::Scalar;
  return level;
}

}  // namespace d3d8sw
