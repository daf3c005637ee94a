// The motion channel: defaults, each vector, the composition order, parent and look-at,
// the begin matrix, the linked-children minimum, once-per-pass evaluation and its record.
#include <gtest/gtest.h>

#include <numbers>

#include "hux_dx8_motion_channel.h"
#include "support/matrix_channel_fixture.h"

namespace {

constexpr float halfPi = std::numbers::pi_v<float> / 2.0f;

class MotionTest : public MatrixChannelFixture {
 protected:
  // A motion with its three auto-created vectors, initialised as the engine does.
  Hux_DX8_MotionChannel* MakeMotion() {
    // Making the motion through Make gives it the position, rotation and scale vector children, as
    // the link test checks.
    auto* motion = Make<Hux_DX8_MotionChannel>(motionGuid);
    EXPECT_NE(motion, nullptr);
    return motion;
  }
  // Sets the three vectors, then opens a new pass so the first GetMatrix computes from them. Per
  // the cases below, rotation x yaws about y, y pitches about x, and z rolls about z.
  Hux_DX8_MotionChannel* MakeMotion(D3DXVECTOR3 position, D3DXVECTOR3 rotation, D3DXVECTOR3 size) {
    Hux_DX8_MotionChannel* motion = MakeMotion();
    if (motion == nullptr) return nullptr;
    motion->GetPosition()->SetVector(position);
    motion->GetRotation()->SetVector(rotation);
    motion->GetScale()->SetVector(size);
    NextFrame();
    return motion;
  }
};

// The motion has five child links in all, but only the three vectors exist after creation.
TEST_F(MotionTest, TypeRecordAndLinks) {
  Hux_DX8_MotionChannel* motion = MakeMotion();
  ASSERT_NE(motion, nullptr);
  const ChannelType type = motion->GetChannelType();
  EXPECT_STREQ(type.name, "DX8 Motion");
  EXPECT_TRUE(IsEqualGuid(type.guid, motionGuid));
  EXPECT_TRUE(IsEqualGuid(type.baseGuid, matrixValueGuid));
  EXPECT_STREQ(motion->GetChannelName(), "DX8 Motion");
  EXPECT_EQ(motion->GetChildCount(), 5);
  // The three vectors are made with the channel; look-at and parent are not.
  EXPECT_NE(motion->GetPosition(), nullptr);
  EXPECT_NE(motion->GetRotation(), nullptr);
  EXPECT_NE(motion->GetScale(), nullptr);
  EXPECT_EQ(motion->GetLookAt(), nullptr);
  EXPECT_EQ(motion->GetParent(), nullptr);
}

// After OneTimeInitialize, scale is back to (1,1,1) and the matrix is the identity although
// position was set to (4,0,0), so the position is reset as well.
TEST_F(MotionTest, DefaultsGiveTheIdentity) {
  Hux_DX8_MotionChannel* motion = MakeMotion();
  ASSERT_NE(motion, nullptr);
  motion->GetScale()->SetVector({3.0f, 3.0f, 3.0f});
  motion->GetPosition()->SetVector({4.0f, 0.0f, 0.0f});
  motion->OneTimeInitialize();
  EXPECT_TRUE(VectorNear(motion->GetScale()->GetVector(), {1.0f, 1.0f, 1.0f}));
  NextFrame();
  EXPECT_TRUE(MatrixNear(motion->GetMatrix(), Identity()));
}

// Each row moves one point by the motion's matrix. In "scale turn move", (1,0,0) scales to
// (2,0,0), yaws to (0,0,2) and moves by (5,0,0) to (5,0,2).
TEST_F(MotionTest, VectorsMovePointsByHand) {
  struct Case {
    const char* name;
    D3DXVECTOR3 position, rotation, size, point, expected;
  };
  const Case cases[] = {
      {"position alone", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 2, 3}},
      {"x turns about y", {0, 0, 0}, {halfPi, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, 1}},
      {"z rolls about z", {0, 0, 0}, {0, 0, halfPi}, {1, 1, 1}, {1, 0, 0}, {0, -1, 0}},
      {"y pitches about x", {0, 0, 0}, {0, halfPi, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, -1}},
      // Scaled first, then turned, then moved.
      {"scale turn move", {5, 0, 0}, {halfPi, 0, 0}, {2, 1, 1}, {1, 0, 0}, {5, 0, 2}},
      // Roll, then pitch, then yaw: (1,0,0) rolls to (0,-1,0), pitches to (0,0,1) and
      // turns to (-1,0,0); yaw first would end at (1,0,0).
      {"roll pitch yaw order", {0, 0, 0}, {halfPi, halfPi, halfPi}, {1, 1, 1}, {1, 0, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    Hux_DX8_MotionChannel* motion = MakeMotion(c.position, c.rotation, c.size);
    ASSERT_NE(motion, nullptr);
    EXPECT_TRUE(VectorNear(Transform(c.point, motion->GetMatrix()), c.expected)) << c.name;
  }
  // A pure position gives exactly the translation matrix, checked entry by entry rather than on
  // one point.
  Hux_DX8_MotionChannel* moved = MakeMotion({1, 2, 3}, {0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(MatrixNear(moved->GetMatrix(), Translation(1, 2, 3)));
}

// The motion's own translation (1,0,0) comes before the parent. The origin moves to (1,0,0), then
// the parent's quarter turn takes it to (0,0,1); applying the parent first would leave it at
// (1,0,0).
TEST_F(MotionTest, ParentIsAppliedAfterTheOwnTranslation) {
  Hux_DX8_MotionChannel* motion = MakeMotion({1, 0, 0}, {0, 0, 0}, {1, 1, 1});
  ASSERT_NE(motion, nullptr);
  // A quarter turn about y: (1,0,0) goes to (0,0,1).
  const D3DXMATRIX turn = Rows(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1);
  ASSERT_GE(motion->SetChild(Matrix(turn), 0, Hux_DX8_MotionChannel::parentLink), 0);
  NextFrame();
  EXPECT_TRUE(VectorNear(Transform({0, 0, 0}, motion->GetMatrix()), {0, 0, 1}));
}

// With a look-at target, the motion's own yaw is replaced by a turn toward the target. The parent
// only places the eye: the origin maps to (0,0,-5), and the parent's turn does not reach the
// orientation. The target (0,0,10) is straight ahead, while (10,0,-5) lies along +x from the eye.
TEST_F(MotionTest, LookAtTurnsTowardTheTargetAndTheParentOnlyMovesTheEye) {
  const D3DXMATRIX turnedParent =
      Rows(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -5, 1);  // quarter turn, then to z = -5
  struct Case {
    const char* name;
    D3DXVECTOR3 target;
    D3DXMATRIX expected;
  };
  const Case cases[] = {
      // Looking along +z: no turn; only the eye from the parent.
      {"ahead", {0, 0, 10}, Translation(0, 0, -5)},
      // Looking along +x: rows x = (0,0,-1), y = (0,1,0), z = (1,0,0); size 2 on x.
      {"right", {10, 0, -5}, Rows(0, 0, -2, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -5, 1)},
  };
  for (const Case& c : cases) {
    // A name starting with 'r' gives x size 2. The right case then shows the scale is applied
    // before the look-at turn: the x row is 2 x (0,0,-1).
    Hux_DX8_MotionChannel* motion = MakeMotion({0, 0, 0}, {halfPi, 0, 0}, {c.name[0] == 'r' ? 2.0f : 1.0f, 1, 1});
    ASSERT_NE(motion, nullptr);
    ASSERT_GE(motion->SetChild(Matrix(turnedParent), 0, Hux_DX8_MotionChannel::parentLink), 0);
    ASSERT_GE(motion->SetChild(Matrix(Translation(c.target.x, c.target.y, c.target.z)), 0,
                               Hux_DX8_MotionChannel::lookAtLink),
              0);
    NextFrame();
    EXPECT_TRUE(MatrixNear(motion->GetMatrix(), c.expected)) << c.name;
  }
}

// A target at the eye gives a zero direction. The matrix must stay finite and keep the eye at
// (1,2,3).
TEST_F(MotionTest, LookAtItsOwnEyeStaysFinite) {
  Hux_DX8_MotionChannel* motion = MakeMotion({1, 2, 3}, {0, 0, 0}, {1, 1, 1});
  ASSERT_NE(motion, nullptr);
  ASSERT_GE(motion->SetChild(Matrix(Translation(1, 2, 3)), 0, Hux_DX8_MotionChannel::lookAtLink), 0);
  NextFrame();
  const D3DXMATRIX m = motion->GetMatrix();
  EXPECT_TRUE(AllFinite(m));
  EXPECT_TRUE(VectorNear({m._41, m._42, m._43}, {1, 2, 3}));
}

// The begin matrix comes before scale, turn and move: (1,0,0) doubles to (2,0,0), yaws to (0,0,2)
// and moves to (1,0,2). Setting the begin matrix again to the identity replaces the first, giving
// (1,0,1).
TEST_F(MotionTest, BeginMatrixScalesInTheObjectsOwnSpaceFirst) {
  Hux_DX8_MotionChannel* motion = MakeMotion({1, 0, 0}, {halfPi, 0, 0}, {1, 1, 1});
  ASSERT_NE(motion, nullptr);
  motion->SetBeginMatrix(Scaling(2, 2, 2));
  NextFrame();
  EXPECT_TRUE(VectorNear(Transform({1, 0, 0}, motion->GetMatrix()), {1, 0, 2}));
  motion->SetBeginMatrix(Identity());  // replaced, not stacked
  NextFrame();
  EXPECT_TRUE(VectorNear(Transform({1, 0, 0}, motion->GetMatrix()), {1, 0, 1}));
}

// Only the vectors linked here are present. With position and rotation but no size the result is
// the identity; linking the size gives the translation.
TEST_F(MotionTest, FewerThanThreeLinkedChildrenGiveTheIdentity) {
  auto* motion = dynamic_cast<Hux_DX8_MotionChannel*>(engine->InitChannelFromType(motionGuid, group, false));
  ASSERT_NE(motion, nullptr);
  ASSERT_GE(motion->SetChild(Vector(1, 2, 3), 0, Hux_DX8_MotionChannel::positionLink), 0);
  ASSERT_GE(motion->SetChild(Vector(0, 0, 0), 0, Hux_DX8_MotionChannel::rotationLink), 0);
  NextFrame();
  EXPECT_TRUE(MatrixNear(motion->GetMatrix(), Identity()));
  ASSERT_GE(motion->SetChild(Vector(1, 1, 1), 0, Hux_DX8_MotionChannel::sizeLink), 0);
  NextFrame();
  EXPECT_TRUE(MatrixNear(motion->GetMatrix(), Translation(1, 2, 3)));
}

// The same once-per-pass rule as the operator: a mid-pass vector change is not seen until the next
// pass, where CallChannel writes the value matrix.
TEST_F(MotionTest, ComputesOncePerPassIntoTheValueMatrix) {
  Hux_DX8_MotionChannel* motion = MakeMotion({1, 0, 0}, {0, 0, 0}, {1, 1, 1});
  ASSERT_NE(motion, nullptr);
  EXPECT_TRUE(MatrixNear(motion->GetMatrix(), Translation(1, 0, 0)));
  motion->GetPosition()->SetVector({2, 0, 0});
  EXPECT_TRUE(MatrixNear(motion->GetMatrix(), Translation(1, 0, 0)));
  NextFrame();
  motion->CallChannel();
  EXPECT_TRUE(MatrixNear(motion->Hux_MatrixChannel::GetMatrix(), Translation(2, 0, 0)));
}

// The motion adds nothing to the plain channel record, so its save equals PlainRecord, and the
// name survives the round trip.
TEST_F(MotionTest, RecordIsThePlainChannelRecordAndRoundTrips) {
  Hux_DX8_MotionChannel* motion = MakeMotion();
  ASSERT_NE(motion, nullptr);
  motion->SetChannelName("Walker");
  const std::string bytes = SaveBytes(*motion);
  EXPECT_EQ(bytes, PlainRecord(*motion));
  Hux_DX8_MotionChannel* loaded = MakeMotion();
  ASSERT_TRUE(LoadBytes(*loaded, bytes));
  EXPECT_STREQ(loaded->GetChannelName(), "Walker");
}

// Three damaged forms are each loaded into a new motion: three bytes, half a record, and a
// full-length run of 0xff bytes. Each load must fail, and the channel must still give a finite
// matrix on the next pass.
TEST_F(MotionTest, DamagedRecordsFailWithoutHarm) {
  Hux_DX8_MotionChannel* motion = MakeMotion();
  ASSERT_NE(motion, nullptr);
  const std::string whole = SaveBytes(*motion);
  ASSERT_GT(whole.size(), 8u);
  const std::string damaged[] = {
      whole.substr(0, 3),
      whole.substr(0, whole.size() / 2),
      std::string(whole.size(), '\xff'),
  };
  for (const std::string& bytes : damaged) {
    Hux_DX8_MotionChannel* target = MakeMotion();
    EXPECT_FALSE(LoadBytes(*target, bytes)) << bytes.size() << " bytes";
    // Still a working channel afterwards.
    NextFrame();
    EXPECT_TRUE(AllFinite(target->GetMatrix()));
  }
}

}  // namespace
