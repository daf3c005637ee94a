// The matrix motion: key search (scan and bisection), nearest and interpolated sampling,
// inverted rotation, no keys, zero-length animations and the timer as time source.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "matrix_motion_fixture.h"
#include "platform/time.h"

namespace {

// Angles built from this put the keys at 45 and 135 degrees, so the blend halfway between them is
// exactly 90 degrees.
constexpr float quarterPi = std::numbers::pi_v<float> / 4.0f;

// Two keys whose scale, turn and position all differ. halfway is what blending each part
// separately gives at fraction 0.5: scale (1,2,1) and (3,2,1) average to (2,2,1), the turns 45 and
// 135 degrees give 90, and positions (1,2,3) and (3,2,1) give (2,2,2).
class MatrixMotionTest : public MatrixMotionFixture {
 protected:
  const D3DXMATRIX a = Scaling(1, 2, 1) * TurnY(quarterPi) * Translation(1, 2, 3);
  const D3DXMATRIX b = Scaling(3, 2, 1) * TurnY(3 * quarterPi) * Translation(3, 2, 1);
  const D3DXMATRIX halfway = Scaling(2, 2, 1) * TurnY(2 * quarterPi) * Translation(2, 2, 2);
};

// A freshly made motion has no keys and reports the identity, the same result the no-keys test
// expects after its keys are cleared.
TEST_F(MatrixMotionTest, TypeRecordAndLink) {
  auto* motion = Make<Hux_DX8_MatrixMotion>(matrixMotionGuid);
  ASSERT_NE(motion, nullptr);
  const ChannelType type = motion->GetChannelType();
  EXPECT_STREQ(type.name, "DX8 MatrixMotion");
  EXPECT_TRUE(IsEqualGuid(type.guid, matrixMotionGuid));
  EXPECT_TRUE(IsEqualGuid(type.baseGuid, matrixValueGuid));
  EXPECT_EQ(type.reserved, 1);
  EXPECT_STREQ(motion->GetChannelName(), "DX8 MatrixMotion");
  EXPECT_EQ(motion->GetKeyCount(), 0u);
  EXPECT_TRUE(MatrixNear(motion->GetMatrix(), Identity()));
}

// A single key must come back unchanged at any time, whether negative, zero or huge, in both
// nearest and interpolated sampling.
TEST_F(MatrixMotionTest, OneKeyAtEveryTime) {
  for (bool interpolate : {false, true}) {
    Hux_DX8_MatrixMotion* motion = Motion({Key(100, a)}, interpolate);
    ASSERT_NE(motion, nullptr);
    for (float t : {0.0f, 3.7f, -2.0f, 1e6f}) EXPECT_TRUE(MatrixNear(At(*motion, t), a, 1e-5f)) << t;
  }
}

TEST_F(MatrixMotionTest, TwoKeysNearestAndInterpolated) {
  // Keys sit at 0 and 4800 ticks. Seconds become ticks at 0.04 x 4800 = 192 a second, so one pass
  // through the animation takes 25 s.
  Hux_DX8_MatrixMotion* nearest = Motion({Key(0, a), Key(4800, b)}, false);
  ASSERT_NE(nearest, nullptr);
  // 12.5 s: T = 12.5 x 0.04 x 4800 = 2400, fraction 0.5, not past the middle.
  EXPECT_TRUE(MatrixNear(At(*nearest, 12.5f), a));
  // 13 s gives T = 2496 and fraction 2496 / 4800 = 0.52, which is past the middle, so nearest
  // sampling switches to b.
  EXPECT_TRUE(MatrixNear(At(*nearest, 13.0f), b));
  Hux_DX8_MatrixMotion* smooth = Motion({Key(0, a), Key(4800, b)}, true);
  EXPECT_TRUE(MatrixNear(At(*smooth, 12.5f), halfway, 1e-5f));
  EXPECT_TRUE(MatrixNear(At(*smooth, 0.0f), a, 1e-5f));

  // The expected output of CalculateMatrixNr: the blend fraction and the indices of the keys
  // before and after T.
  struct Case {
    float time;
    float fraction;
    int earlier, later;
  };
  // Each row's T is time x 192, wrapped by the 4800-tick length. For example, 31.25 s gives 6000,
  // which wraps to 1200, so the fraction is 1200 / 4800 = 0.25. A negative T stays negative, and
  // both indices fall back to key 0.
  const Case cases[] = {
      {12.5f, 0.5f, 0, 1},
      {25.0f, 0.0f, 0, 1},   // wraps to T = 0
      {-5.0f, 0.0f, 0, 0},   // T = -960: key 0 on both sides
      {31.25f, 0.25f, 0, 1}, // T = 6000, wrapped to 1200
  };
  for (const Case& c : cases) {
    // These sentinels must be overwritten by the call, so any output it fails to set shows up as
    // -1.
    float fraction = -1.0f;
    int earlier = -1, later = -1;
    smooth->CalculateMatrixNr(fraction, earlier, later, c.time);
    EXPECT_FLOAT_EQ(fraction, c.fraction) << c.time;
    EXPECT_EQ(earlier, c.earlier) << c.time;
    EXPECT_EQ(later, c.later) << c.time;
  }
}

// Key layouts of several sizes are sampled every 37 ticks, from before zero to past the end. The
// motion's key search must return the same pair as a linear scan for the first key strictly later
// than T.
TEST_F(MatrixMotionTest, BisectionFindsTheSameKeysAsAScan) {
  for (uint32_t count : {2u, 5u, 6u, 7u, 16u, 33u}) {
    std::vector<SMatrixKey2> keys;
    // Irregular spacing: keys 0 to 4 fall at 0, 340, 680, 900 and 1240 ticks.
    for (uint32_t k = 0; k < count; ++k) keys.push_back(Key(k * 300 + (k % 3) * 40, Translation(float(k), 0, 0)));
    // With five keys this moves key 2 to 340, the same time as key 1. The first key strictly later
    // than T must then be found past both of them.
    if (count >= 5) keys[count / 2].time = keys[count / 2 - 1].time;  // two keys at one time
    Hux_DX8_MatrixMotion* motion = Motion(keys, true);
    ASSERT_NE(motion, nullptr);
    // The last key's time is the length that T wraps by.
    const float length = static_cast<float>(keys.back().time);
    for (float ticks = -50.0f; ticks < length + 400.0f; ticks += 37.0f) {
      // Dividing by 192 cancels the 0.04 x 4800 factor, so T below equals the tick count before
      // wrapping.
      const float seconds = ticks / 192.0f;
      // The scan by hand over the same wrapped tick count.
      const float t = std::fmod(seconds * 0.04f * 4800.0f, length);
      // Later stays 0 when key 0 itself is after T, which happens for the negative tick counts.
      int later = 0;
      for (uint32_t k = 0; k < count; ++k) {
        if (static_cast<float>(keys[k].time) > t) {
          later = static_cast<int>(k);
          break;
        }
      }
      // Earlier is the key before later, clamped to 0. A negative T therefore gives 0 for both, as
      // in the fixed cases above.
      const int earlier = later > 0 ? later - 1 : 0;
      float fraction;
      int e, l;
      motion->CalculateMatrixNr(fraction, e, l, seconds);
      EXPECT_EQ(l, later) << count << " keys, T " << t;
      EXPECT_EQ(e, earlier) << count << " keys, T " << t;
      // The fraction must stay within 0..1 for every layout, duplicate times included.
      EXPECT_GE(fraction, 0.0f);
      EXPECT_LE(fraction, 1.0f);
    }
  }
}

TEST_F(MatrixMotionTest, InvertRotationNegatesW) {
  const D3DXMATRIX turned = TurnY(2 * quarterPi);
  // Both keys hold the same 90-degree turn, so any blend of them is that turn. Only the trailing
  // true, which selects inverted rotation, can change the result.
  Hux_DX8_MatrixMotion* motion = Motion({Key(0, turned), Key(4800, turned)}, true, true);
  ASSERT_NE(motion, nullptr);
  // (0, sin 45, 0, cos 45) with w negated turns the other way.
  EXPECT_TRUE(MatrixNear(At(*motion, 0.0f), TurnY(-2 * quarterPi), 1e-5f));
  // Halfway between the keys, the interpolated result is inverted as well.
  EXPECT_TRUE(MatrixNear(At(*motion, 12.5f), TurnY(-2 * quarterPi), 1e-5f));
  // The nearest-key mode returns keys as they are.
  Hux_DX8_MatrixMotion* nearest = Motion({Key(0, turned), Key(4800, turned)}, false, true);
  EXPECT_TRUE(MatrixNear(At(*nearest, 0.0f), turned, 1e-5f));
}

// A null array with a count of 0 clears the keys and returns the motion to the identity. Keys that
// all sit at time 0 give a zero-length animation, which must still yield a with finite entries at
// every time.
TEST_F(MatrixMotionTest, NoKeysAndZeroLengthAnimations) {
  Hux_DX8_MatrixMotion* motion = Motion({Key(0, a), Key(4800, b)}, true);
  ASSERT_NE(motion, nullptr);
  motion->SetMatrixFrames(nullptr, 0, true, false);
  EXPECT_EQ(motion->GetKeyCount(), 0u);
  EXPECT_TRUE(MatrixNear(At(*motion, 12.5f), Identity()));
  for (bool interpolate : {false, true}) {
    Hux_DX8_MatrixMotion* still = Motion({Key(0, a), Key(0, b)}, interpolate);
    // NaN and infinity cannot be wrapped into the length, yet the result must still be a.
    for (float t : {0.0f, 12.5f, -3.0f, NAN, INFINITY}) {
      const D3DXMATRIX m = At(*still, t);
      EXPECT_TRUE(AllFinite(m)) << t;
      EXPECT_TRUE(MatrixNear(m, a, 1e-5f)) << t;
    }
  }
}

// The motion is made directly, with no time child linked, so its time comes from the shared
// platform clock.
TEST_F(MatrixMotionTest, WithoutATimeChildTheSharedTimerDrives) {
  platform::useFixedStepClock(8);  // 125 ms a step
  auto* motion = Make<Hux_DX8_MatrixMotion>(matrixMotionGuid);
  ASSERT_NE(motion, nullptr);
  // x moves from 0 to 10 over one 25-second pass, so half a pass adds 5 to _41.
  SMatrixKey2 keys[] = {Key(0, Translation(0, 0, 0)), Key(4800, Translation(10, 0, 0))};
  motion->SetMatrixFrames(keys, 2, true, false);
  const D3DXMATRIX start = motion->GetMatrix();
  // 100 steps of 125 ms are 12.5 s. At 192 ticks a second that is 2400 ticks, half the 4800-tick
  // animation.
  for (int step = 0; step < 100; ++step) platform::advanceClockStep();
  // The x difference is taken modulo 10 below, so a wrap between the two reads, such as 7 to 2,
  // still counts as 5.
  const D3DXMATRIX later = motion->GetMatrix();
  // Undone before the check so the fixed step does not carry into other tests.
  platform::useFixedStepClock(0);
  // 12.5 s further on is half an animation further on.
  EXPECT_NEAR(std::fmod(later._41 - start._41 + 10.0f, 10.0f), 5.0f, 1e-3f);
}

}  // namespace
