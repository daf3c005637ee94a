// The level-of-detail logarithm against the x87 long double logarithm rounded to float
// over a sweep of every binade, its exact values, and its vector lanes against it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "d3d8/software_device.h"
#include "deterministic_log2.h"

namespace kelvane::test {

namespace {

using d3d8sw::deterministicLog2;

float reference(float x) { return static_cast<float>(std::log2(static_cast<long double>(x))); }

}  // namespace

TEST(DeterministicLog2, PowersOfTwoAreExactIntegers) {
  for (int e = -149; e <= 127; ++e) {
    const float x = std::ldexp(1.0f, e);
    EXPECT_EQ(deterministicLog2(x), static_cast<float>(e)) << "2^" << e;
  }
}

// Every 331st bit pattern of the positive finite floats (subnormals included), and every
// float of the binades around 1, where the result is smallest and the reduction's
// interval around 1 is used.
TEST(DeterministicLog2, RoundsLikeTheLongDoubleLogarithm) {
  int differing = 0;
  auto check = [&differing](uint32_t bits) {
    const float x = std::bit_cast<float>(bits);
    const float got = deterministicLog2(x), want = reference(x);
    if (std::bit_cast<uint32_t>(got) != std::bit_cast<uint32_t>(want) && ++differing <= 10)
      ADD_FAILURE() << "log2(" << std::hexfloat << x << ") = " << got << ", expected " << want;
  };
  for (uint32_t bits = 1; bits < 0x7F800000u; bits += 331) check(bits);
  for (uint32_t bits = 0x3F700000u; bits < 0x3F880000u; ++bits) check(bits);
  EXPECT_EQ(differing, 0);
}

// Correctly rounded values computed with 200-bit arithmetic.
TEST(DeterministicLog2, KnownValues) {
  const struct {
    float x, log2;
  } cases[] = {{3.0f, 0x1.95c01ap+0f},     {0.1f, -0x1.a934f0p+1f},           {1e-40f, -0x1.09c118p+7f},
               {3.4e38f, 0x1.fffec6p+6f},  {1.0f + 0x1p-23f, 0x1.715474p-23f}, {1.0f - 0x1p-24f, -0x1.715478p-24f}};
  for (const auto& c : cases) EXPECT_EQ(deterministicLog2(c.x), c.log2) << std::hexfloat << c.x;
}

// Every lane of both instruction sets, at every position of the vector and in the short
// tail, must give the scalar function's bits.
class DeterministicLog2Lanes : public ::testing::TestWithParam<d3d8sw::SimdLevel> {};

TEST_P(DeterministicLog2Lanes, EqualTheScalarFunction) {
  const d3d8sw::SimdLevel level = GetParam();
  if (!d3d8sw::SimdLevelSupported(level)) GTEST_SKIP() << "the processor lacks these instructions";
  std::vector<float> in;
  for (uint32_t bits = 1; bits < 0x7F800000u; bits += 1237) in.push_back(std::bit_cast<float>(bits));
  for (uint32_t bits = 0x3F7F0000u; bits < 0x3F810000u; bits += 3) in.push_back(std::bit_cast<float>(bits));
  in.push_back(0x1p-149f);
  std::vector<float> out(in.size());
  if (level == d3d8sw::SimdLevel::Avx2)
    d3d8sw::deterministicLog2Avx2(in.data(), out.data(), in.size());
  else
    d3d8sw::deterministicLog2Avx512(in.data(), out.data(), in.size());
  int differing = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const float want = deterministicLog2(in[i]);
    if (std::bit_cast<uint32_t>(out[i]) != std::bit_cast<uint32_t>(want) && ++differing <= 10)
      ADD_FAILURE() << "lane " << i % 16 << ": log2(" << std::hexfloat << in[i] << ") = " << out[i] << ", scalar "
                    << want;
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, DeterministicLog2Lanes,
                         ::testing::Values(d3d8sw::SimdLevel::Avx2, d3d8sw::SimdLevel::Avx512),
                         [](const auto& info) {
                           return std::string(info.param == d3d8sw::SimdLevel::Avx2 ? "avx2" : "avx512");
                         });

}  // namespace kelvane::test
