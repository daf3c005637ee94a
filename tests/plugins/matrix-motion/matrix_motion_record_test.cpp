// The matrix motion's record: its exact layout, a round trip, and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "matrix_motion_fixture.h"

namespace {

// Checks the byte record of a matrix motion built through the fixture: the plain record, then a
// count block, one untagged block per key, and two one-byte flag blocks. Block, U32 and KeyBytes
// rebuild these bytes by hand (tag, then a 4-byte native-order size, then the payload), so the
// tests can compare saved output exactly and build damaged inputs. first and second are the two
// keys most tests use.
constexpr float quarterPi = std::numbers::pi_v<float> / 4.0f;

class MatrixMotionRecordTest : public MatrixMotionFixture {
 protected:
  static std::string Block(const char* tag, const std::string& payload) {
    // A null tag gives an untagged block of only size and payload, the form each key takes.
    std::string out(tag ? tag : "");
    const uint32_t size = static_cast<uint32_t>(payload.size());
    out.append(reinterpret_cast<const char*>(&size), 4);
    return out + payload;
  }
  static std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
  static std::string KeyBytes(const SMatrixKey2& key) {
    return std::string(reinterpret_cast<const char*>(&key), sizeof key);
  }

  SMatrixKey2 first = Key(0, Translation(1, 2, 3));
  // At time 4800, scaled by 2 and turned a quarter turn about y, so it differs from first in
  // translation, scale and rotation.
  SMatrixKey2 second = Key(4800, Scaling(2, 2, 2) * TurnY(quarterPi));
};

TEST_F(MatrixMotionRecordTest, LayoutAndRoundTrip) {
  // Interpolate and invert are both true, so both flag blocks carry 1.
  Hux_DX8_MatrixMotion* motion = Motion({first, second}, true, true);
  ASSERT_NE(motion, nullptr);
  const std::string plain = PlainRecord(*motion);
  const std::string bytes = SaveBytes(*motion);
  const std::string expected = plain + Block("MMKC", U32(2)) + Block(nullptr, KeyBytes(first)) +
                               Block(nullptr, KeyBytes(second)) + Block("MMIK", "\x01") +
                               Block("MMIQ", "\x01");
  EXPECT_EQ(bytes, expected);

  // An empty, non-interpolating target, so the loaded keys and flags can only come from the bytes.
  Hux_DX8_MatrixMotion* loaded = Motion({}, false, false);
  ASSERT_TRUE(LoadBytes(*loaded, bytes));
  ASSERT_EQ(loaded->GetKeyCount(), 2u);
  EXPECT_EQ(std::memcmp(loaded->GetKeys(), motion->GetKeys(), 2 * sizeof(SMatrixKey2)), 0);
  EXPECT_TRUE(loaded->GetInterpolate());
  EXPECT_TRUE(loaded->GetInvertRotation());
  for (float t : {0.0f, 5.0f, 12.5f, 20.0f}) {
    EXPECT_TRUE(MatrixNear(At(*loaded, t), At(*motion, t))) << t;
  }
  EXPECT_EQ(SaveBytes(*loaded), bytes);
}

TEST_F(MatrixMotionRecordTest, MissingBlocksKeepTheChannelAsItIs) {
  Hux_DX8_MatrixMotion* motion = Motion({first, second}, true, false);
  ASSERT_NE(motion, nullptr);
  // The plain record alone has no count block, so the keys and the interpolate flag are kept.
  ASSERT_TRUE(LoadBytes(*motion, PlainRecord(*motion)));
  EXPECT_EQ(motion->GetKeyCount(), 2u);
  EXPECT_TRUE(motion->GetInterpolate());
  // A count of 0 empties it.
  ASSERT_TRUE(LoadBytes(*motion, PlainRecord(*motion) + Block("MMKC", U32(0))));
  EXPECT_EQ(motion->GetKeyCount(), 0u);
  // With no keys, GetMatrix gives the identity.
  EXPECT_TRUE(MatrixNear(At(*motion, 3.0f), Identity()));
}

TEST_F(MatrixMotionRecordTest, DamagedRecordsFailAndKeepTheKeys) {
  Hux_DX8_MatrixMotion* reference = Motion({first}, false);
  ASSERT_NE(reference, nullptr);
  const std::string plain = PlainRecord(*reference);
  const std::string key = Block(nullptr, KeyBytes(first));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"fewer keys than counted", plain + Block("MMKC", U32(3)) + key + key + Block("MMIK", "\x01")},
      {"huge count, no keys", plain + Block("MMKC", U32(0xFFFFFFFFu))},
      {"short key", plain + Block("MMKC", U32(1)) + Block(nullptr, KeyBytes(first).substr(0, 64))},
      {"long key", plain + Block("MMKC", U32(1)) + Block(nullptr, KeyBytes(first) + "xxxx")},
      {"short count", plain + Block("MMKC", "\x01\x00")},
      {"cut key", plain + Block("MMKC", U32(1)) + key.substr(0, 30)},
      {"flag of two bytes", plain + Block("MMKC", U32(1)) + key + Block("MMIK", "\x01\x01")},
  };
  for (const Case& c : cases) {
    Hux_DX8_MatrixMotion* motion = Motion({first, second}, true);
    ASSERT_NE(motion, nullptr);
    EXPECT_FALSE(LoadBytes(*motion, c.bytes)) << c.name;
    // In this case the count and key before the bad flag are valid, so the key count is not
    // checked.
    if (std::string(c.name) != "flag of two bytes") {
      EXPECT_EQ(motion->GetKeyCount(), 2u) << c.name;
    }
    // Whatever the load left behind, evaluating the motion must still give finite numbers.
    EXPECT_TRUE(AllFinite(At(*motion, 7.0f))) << c.name;
  }
  EXPECT_TRUE(Reported("Hux_DX8_MatrixMotion::LoadChannel: Key block missing or damaged"));
}

}  // namespace
