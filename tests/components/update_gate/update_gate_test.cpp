// The update gate: one unique channel, open unless set closed, its flag saved.
#include <gtest/gtest.h>

#include "hux_update_gate.h"
#include "support/matrix_channel_fixture.h"

namespace {

using UpdateGateTest = MatrixChannelFixture;

TEST_F(UpdateGateTest, UniqueOpenUntilClosed) {
  auto* gate = dynamic_cast<Hux_UpdateGate*>(engine->GetUniqueChannel(updateGateGuid, nullptr));
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(engine->GetUniqueChannel(updateGateGuid, nullptr), gate);
  EXPECT_TRUE(IsEqualGuid(gate->GetChannelType().guid, updateGateGuid));
  EXPECT_TRUE(gate->GetIfUpdate());
  gate->SetUpdate(false);
  EXPECT_FALSE(gate->GetIfUpdate());
}

TEST_F(UpdateGateTest, RecordRoundTripAndDamage) {
  auto* closed = Make<Hux_UpdateGate>(updateGateGuid);
  ASSERT_NE(closed, nullptr);
  closed->SetUpdate(false);
  const std::string bytes = SaveBytes(*closed);
  EXPECT_EQ(bytes.substr(PlainRecord(*closed).size()), std::string("UGOP\x01\0\0\0\0", 9));
  auto* loaded = Make<Hux_UpdateGate>(updateGateGuid);
  ASSERT_TRUE(LoadBytes(*loaded, bytes));
  EXPECT_FALSE(loaded->GetIfUpdate());
  // No block: stays open. A block of another size: the load fails, the gate unchanged.
  auto* plain = Make<Hux_UpdateGate>(updateGateGuid);
  EXPECT_TRUE(LoadBytes(*plain, PlainRecord(*plain)));
  EXPECT_TRUE(plain->GetIfUpdate());
  EXPECT_FALSE(LoadRecord(*plain, RecordWithBlock(*plain, "UGOP", 4)));
  EXPECT_TRUE(plain->GetIfUpdate());
}

}  // namespace
