// The blend scale: a float value channel starting at 1, its value saved.
#include <gtest/gtest.h>

#include "hux_blend_scale.h"
#include "support/matrix_channel_fixture.h"
#include "sdk/value_child.h"

namespace {

using BlendScaleTest = MatrixChannelFixture;

// The channel type gives the blend scale GUID with the float value GUID as its base. Read as a
// float child, the value is 1 until SetFloat changes it.
TEST_F(BlendScaleTest, AFloatValueOfOneUnlessSet) {
  auto* scale = Make<Hux_BlendScale>(blendScaleGuid);
  ASSERT_NE(scale, nullptr);
  const ChannelType type = scale->GetChannelType();
  EXPECT_TRUE(IsEqualGuid(type.guid, blendScaleGuid));
  EXPECT_TRUE(IsEqualGuid(type.baseGuid, floatValueGuid));
  EXPECT_EQ(ReadFloatChild(scale, 0.0f), 1.0f);
  scale->SetFloat(0.25f);
  EXPECT_EQ(ReadFloatChild(scale, 0.0f), 0.25f);
}

TEST_F(BlendScaleTest, RecordRoundTripAndDamage) {
  auto* scale = Make<Hux_BlendScale>(blendScaleGuid);
  ASSERT_NE(scale, nullptr);
  scale->SetFloat(0.25f);
  const std::string bytes = SaveBytes(*scale);
  // Everything after the plain channel record is the value block. It is compared byte for byte
  // with the expected tag, size and value.
  EXPECT_EQ(bytes.substr(PlainRecord(*scale).size()), std::string("BSVA\x04\0\0\0\0\0\x80\x3e", 12));
  auto* loaded = Make<Hux_BlendScale>(blendScaleGuid);
  ASSERT_TRUE(LoadBytes(*loaded, bytes));
  EXPECT_EQ(loaded->GetFloat(), 0.25f);
  auto* plain = Make<Hux_BlendScale>(blendScaleGuid);
  // A record with no value block still loads and keeps the starting value of 1.
  EXPECT_TRUE(LoadBytes(*plain, PlainRecord(*plain)));
  EXPECT_EQ(plain->GetFloat(), 1.0f);
  // A 2-byte block under the value tag fails the load and leaves the value at 1.
  EXPECT_FALSE(LoadRecord(*plain, RecordWithBlock(*plain, "BSVA", 2)));
  EXPECT_EQ(plain->GetFloat(), 1.0f);
}

}  // namespace
