// The matrix operator's following (plain and gated) and interpolation: first evaluation,
// blending from the previous output, the clamped factor and the blend scale.
#include <gtest/gtest.h>

#include <numbers>

#include "hux_float_channel.h"
#include "hux_update_gate.h"
#include "matrix_operator_fixture.h"

namespace {

constexpr float quarterPi = std::numbers::pi_v<float> / 4.0f;
using Op = Hux_MatrixOperator;

class MatrixFollowTest : public MatrixOperatorFixture {
 protected:
  static D3DXMATRIX TurnY(float angle) {
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, angle);
    return m;
  }
  // The update gate is a single engine-wide channel fetched by its type. dynamic_cast yields null
  // if the channel found is of another type.
  Hux_UpdateGate* Gate() {
    Zyl_Channel* gate = engine->GetUniqueChannel(updateGateGuid, nullptr);
    return dynamic_cast<Hux_UpdateGate*>(gate);
  }
  // Writes into the operator's own blend-scale channel, whose value following multiplies into the
  // clamped factor.
  static void SetBlendScale(Hux_MatrixOperator& op, float scale) {
    dynamic_cast<Hux_FloatChannel*>(op.GetBlendScaleChannel())->SetFloat(scale);
  }
};

// With factor 0.5, each pass moves halfway from the last output to the target. The first pass
// lands on 10 exactly, then moving toward 20 gives 15 and then 17.5.
TEST_F(MatrixFollowTest, SmoothFollowStartsOnTheTargetThenBlendsFromItsLastOutput) {
  Hux_MatrixChannel* target = Matrix(Translation(10, 0, 0));
  Hux_FloatChannel* factor = Float(0.5f);
  Hux_MatrixOperator* op = Operator(Op::opSmoothFollow, {target, factor});
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(10, 0, 0)));
  target->SetMatrix(Translation(20, 0, 0));
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(15, 0, 0)));
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(17.5f, 0, 0)));
  // A matrix set from outside is where the next step starts.
  op->SetMatrix(Translation(0, 0, 0));
  // Starting from 0, halfway to 20 is 10.
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(10, 0, 0)));
}

TEST_F(MatrixFollowTest, FactorIsClampedBeforeTheBlendScaleMultipliesIt) {
  Hux_MatrixChannel* target = Matrix(Translation(10, 0, 0));
  Hux_MatrixOperator* op = Operator(Op::opSmoothFollow, {target, Float(1.5f)});
  ASSERT_NE(op, nullptr);
  // The blend scale of 0.5 takes effect only after the factor is clamped to 1.
  SetBlendScale(*op, 0.5f);
  Evaluate(*op);
  target->SetMatrix(Translation(20, 0, 0));
  // min(1.5, 1) x 0.5 = 0.5; without the clamp it would be 0.75 (17.5).
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(15, 0, 0)));
}

// Scale, turn and position are blended apart: half of scale 1 to 3 is 2, half of the 90-degree
// turn is 45 degrees, and half of 0 to 4 is 2. An entry-by-entry blend of the sixteen values would
// not give a pure 45-degree turn.
TEST_F(MatrixFollowTest, FollowingTurnsScalesAndMovesSeparately) {
  Hux_MatrixChannel* target = Matrix(Identity());
  Hux_MatrixOperator* op = Operator(Op::opSmoothFollow, {target, Float(0.5f)});
  ASSERT_NE(op, nullptr);
  Evaluate(*op);
  target->SetMatrix(Scaling(3, 3, 3) * TurnY(2 * quarterPi) * Translation(4, 0, 0));
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Scaling(2, 2, 2) * TurnY(quarterPi) * Translation(2, 0, 0), 1e-5f));
}

// The gate starts open. The gated follower's first evaluation keeps the identity rather than
// jumping to the target. Each open pass then moves halfway (0 to 5), a closed pass holds 5, and
// reopening moves 5 to 7.5.
TEST_F(MatrixFollowTest, GatedFollowHoldsFirstThenFollowsOnlyWhileTheGateIsOpen) {
  Hux_UpdateGate* gate = Gate();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->GetIfUpdate());
  Hux_MatrixOperator* op = Operator(Op::opGatedSmoothFollow, {Matrix(Translation(10, 0, 0)), Float(0.5f)});
  ASSERT_NE(op, nullptr);
  // The first evaluation holds the starting output, the identity.
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Identity()));
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(5, 0, 0)));
  gate->SetUpdate(false);
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(5, 0, 0)));
  gate->SetUpdate(true);
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(7.5f, 0, 0)));
}

// One first-evaluation state serves both follow modes. After the plain follower used it, the gated
// mode blends at once from 10 toward 10. Resetting the output to the identity then gives 5.
TEST_F(MatrixFollowTest, BothFollowersShareOneFirstEvaluation) {
  Hux_MatrixOperator* op = Operator(Op::opSmoothFollow, {Matrix(Translation(10, 0, 0)), Float(0.5f)});
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(10, 0, 0)));
  // Switching to the gated follower does not bring the first evaluation back.
  op->SetOperationType(Op::opGatedSmoothFollow);
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(10, 0, 0)));
  op->SetOperationType(Op::opSmoothFollow);
  op->SetMatrix(Identity());
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(5, 0, 0)));
}

// Interpolation takes A, B and a factor, and clamps the factor to 0..1, so -3 gives a and 7 gives
// b. The halfway case blends scale, turn and position separately, like the motion keys.
TEST_F(MatrixFollowTest, InterpolateBetweenTwoMatrices) {
  const D3DXMATRIX a = Scaling(1, 2, 1) * TurnY(quarterPi) * Translation(1, 2, 3);
  const D3DXMATRIX b = Scaling(3, 2, 1) * TurnY(3 * quarterPi) * Translation(3, 2, 1);
  struct Case {
    float factor;
    D3DXMATRIX expected;
  };
  const Case cases[] = {
      {0.0f, a},
      {1.0f, b},
      {0.5f, Scaling(2, 2, 1) * TurnY(2 * quarterPi) * Translation(2, 2, 2)},
      {-3.0f, a},  // clamped
      {7.0f, b},
  };
  for (const Case& c : cases) {
    Hux_MatrixOperator* op = Operator(Op::opInterpolate, {Matrix(a), Matrix(b), Float(c.factor)});
    ASSERT_NE(op, nullptr);
    SetBlendScale(*op, 0.25f);  // used by following only
    EXPECT_TRUE(MatrixNear(Evaluate(*op), c.expected, 1e-5f)) << c.factor;
  }
}

}  // namespace
