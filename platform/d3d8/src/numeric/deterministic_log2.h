// log2 for texture level of detail with the same bits on every CPU: the C library picks
// its variant (with or without fused multiply-add) at run time, which would make pixels
// depend on the machine. Here every operation is a plain IEEE double operation in a fixed
// order (the device is built without FMA contraction), so the result is the same on every
// x86-64 CPU and in every path.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace d3d8sw {

// Interval j of the reduced argument z in [0.701, 1.402): 1/c_j rounded to 28 bits (so
// that z * invC is exact) and -log2(invC) rounded to double. The interval around 1 has
// invC = 1, logC = 0.
struct Log2Interval {
  double invC, logC;
};
inline constexpr int kLog2IntervalBits = 7;
extern const Log2Interval kLog2Intervals[1 << kLog2IntervalBits];

// Subtracted from a float's bits, leaves the exponent k above bit 23 and the interval j
// in bits 16..22.
inline constexpr uint32_t kLog2Offset = 0x3F338000u;

// log2(1 + r) / r for |r| <= 2^-8: the series of ln(1 + r) / ln 2 to r^6 (relative error
// below 2^-50), in Horner's order. Vector lanes evaluate the same coefficients in the same
// order.
inline constexpr double kLog2Series[6] = {0x1.71547652b82fep+0,  -0x1.71547652b82fep-1, 0x1.ec709dc3a03fdp-2,
                                          -0x1.71547652b82fep-2, 0x1.2776c50ef9bfep-2,  -0x1.ec709dc3a03fdp-3};

inline double log2OnePlusPolynomial(double r) {
  const double* a = kLog2Series;
  return a[0] + r * (a[1] + r * (a[2] + r * (a[3] + r * (a[4] + r * a[5]))));
}

// log2(x) for positive finite x, rounded to float; x = 2^k * z, log2(x) = k + logC_j +
// log2(z * invC_j). Agrees with the long double logarithm rounded to float on every
// positive finite float (checked once over all of them; the tests check a sweep).
inline float deterministicLog2(float x) {
  uint32_t bits = std::bit_cast<uint32_t>(x);
  int subnormalShift = 0;
  if (bits < 0x00800000u) {  // subnormal: scale by 2^23 exactly
    bits = std::bit_cast<uint32_t>(x * 0x1p23f);
    subnormalShift = -23;
  }
  const uint32_t shifted = bits - kLog2Offset;
  const int j = static_cast<int>(shifted >> (23 - kLog2IntervalBits)) & ((1 << kLog2IntervalBits) - 1);
  const int k = static_cast<int32_t>(shifted) >> 23;
  const double z = std::bit_cast<float>(bits - (shifted & 0xFF800000u));
  const Log2Interval& c = kLog2Intervals[j];
  const double r = z * c.invC - 1.0;  // exact
  const double whole = static_cast<double>(k + subnormalShift) + c.logC;
  return static_cast<float>(whole + r * log2OnePlusPolynomial(r));
}

// The same over n values with the vector lanes of the specialised spans; only for
// processors with AVX2, and AVX-512 F and DQ.
void deterministicLog2Avx2(const float* in, float* out, size_t n);
void deterministicLog2Avx512(const float* in, float* out, size_t n);

}  // namespace d3d8sw
