// The plug-in SDK on the staged engine: record blocks written field by field little-endian
// and read back only when whole, link tables, and the checked device accessor.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graph/channel_internal.h"
#include "sdk/graphics_device.h"
#include "sdk/link_table.h"
#include "sdk/record.h"
#include "support/staged_engine.h"

namespace {

// Four bytes of float and four of int32 with no padding, so a whole PAIR block is 8 bytes.
struct Pair {
  float first;
  int32_t second;
};

class SdkTest : public StagedEngineTest {
 protected:
  // The bytes a saver collects from `save`.
  template <class Save>
  std::vector<uint8_t> Saved(Save save) {
    // The saver writes to memory, and the bytes are copied out before CloseMemory ends that
    // session.
    ZylFileSaver saver(engine);
    EXPECT_TRUE(saver.OpenMemory());
    EXPECT_TRUE(save(saver));
    std::vector<uint8_t> bytes(saver.GetBuffer(), saver.GetBuffer() + saver.GetBufferSize());
    saver.CloseMemory();
    return bytes;
  }

  // A loader over `record` (kept alive by the loader's own copy).
  std::unique_ptr<ZylFileLoader> Loader(std::vector<char> record) {
    auto loader = std::make_unique<ZylFileLoader>(engine);
    loader->SetBuffer(record.data(), static_cast<int>(record.size()), true);
    return loader;
  }
};

TEST_F(SdkTest, ValuesAndArraysAreWrittenFieldByFieldLittleEndian) {
  // 1.0f is 0x3F800000 and -2 is 0xFFFFFFFE, so little-endian they give 00 00 80 3F and FE FF FF
  // FF, after the 4-byte tag and the size 8.
  const Pair pair{1.0f, -2};
  EXPECT_EQ(Saved([&](ZylFileSaver& s) { return SaveValue(s, "PAIR", pair); }),
            (std::vector<uint8_t>{'P', 'A', 'I', 'R', 8, 0, 0, 0,  //
                                  0x00, 0x00, 0x80, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF}));
  // Each uint16 is written low byte first: 0x0102 becomes 02 01 and 0xA0B0 becomes B0 A0, for a
  // 4-byte block.
  const uint16_t indices[] = {0x0102, 0xA0B0};
  EXPECT_EQ(Saved([&](ZylFileSaver& s) { return SaveArray(s, "PODA", indices, 2); }),
            (std::vector<uint8_t>{'P', 'O', 'D', 'A', 4, 0, 0, 0, 0x02, 0x01, 0xB0, 0xA0}));
  EXPECT_EQ(Saved([&](ZylFileSaver& s) { return SaveFlag(s, "FLAG", true); }),
            (std::vector<uint8_t>{'F', 'L', 'A', 'G', 1, 0, 0, 0, 1}));
}

TEST_F(SdkTest, ValuesReadBackOnlyWhenTheBlockIsWhole) {
  struct Case {
    const char* what;
    std::vector<char> record;
    BlockRead expected;
    bool reported;
  };
  const Pair saved{2.5f, 7};
  // The short and long blocks declare 7 and 9 bytes against the 8 a Pair needs; past the end
  // declares 8 but is cut below.
  const Case cases[] = {
      {"whole", RecordBuilder().Value("PAIR", saved).bytes, BlockRead::read, false},
      {"missing", RecordBuilder().Value("OTHR", saved).bytes, BlockRead::missing, false},
      {"short", RecordBuilder().Block("PAIR", &saved, 7).bytes, BlockRead::bad, true},
      {"long", RecordBuilder().Block("PAIR", "123456789", 9).bytes, BlockRead::bad, true},
      {"past the end", RecordBuilder().Block("PAIR", &saved, 8).bytes, BlockRead::bad, true},
  };
  // Each case is taken by value, so the resize below trims a copy and not the const table.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    // Dropping the last 3 bytes leaves a block whose declared 8 bytes run past the end of the
    // record.
    if (std::string(c.what) == "past the end") c.record.resize(c.record.size() - 3);
    capture->messages.clear();
    // The -1 sentinels show that a failed read leaves the target untouched.
    Pair value{-1.0f, -1};
    auto loader = Loader(c.record);
    EXPECT_EQ(LoadValue(*loader, "PAIR", value), c.expected);
    const bool read = c.expected == BlockRead::read;
    EXPECT_EQ(value.first, read ? 2.5f : -1.0f);
    EXPECT_EQ(value.second, read ? 7 : -1);
    EXPECT_EQ(Reported("Block of the wrong size: PAIR"), c.reported);
  }
}

TEST_F(SdkTest, ArraysMustHoldExactlyTheirCount) {
  const std::vector<uint16_t> three = {1, 2, 3};
  std::unique_ptr<uint16_t[]> out(new uint16_t[1]{99});
  auto loader = Loader(RecordBuilder().Array("PODA", three).bytes);
  // The record holds 3 uint16 (6 bytes), but count 4 needs 8, so the block is refused.
  EXPECT_EQ(LoadArray(*loader, "PODA", 4, out), BlockRead::bad);
  EXPECT_EQ(out[0], 99);  // untouched
  EXPECT_TRUE(Reported("Array block size disagrees with the count: PODA"));

  // A count no record could hold is refused before anything is allocated.
  loader = Loader(RecordBuilder().Array("PODA", three).bytes);
  EXPECT_EQ(LoadArray(*loader, "PODA", SIZE_MAX / 2, out), BlockRead::bad);

  loader = Loader(RecordBuilder().Array("PODA", three).bytes);
  // out had one element, so reading out[2] relies on LoadArray replacing it with an array of at
  // least the count.
  ASSERT_EQ(LoadArray(*loader, "PODA", 3, out), BlockRead::read);
  EXPECT_EQ(out[2], 3);
}

// The flag block is written from a uint8_t holding 2, which is not 1, yet it still reads as true.
TEST_F(SdkTest, AnyNonZeroFlagByteReadsAsYes) {
  const uint8_t two = 2;
  bool flag = false;
  auto loader = Loader(RecordBuilder().Value("FLAG", two).bytes);
  EXPECT_EQ(LoadFlag(*loader, "FLAG", flag), BlockRead::read);
  EXPECT_TRUE(flag);
}

TEST_F(SdkTest, ALinkTableDeclaresItsRowsInOrder) {
  // The rows give linkName, typeName, acceptedGuid, requestLink and then createChild,
  // declaredLinks and defaultChildGuid. The first row leaves the last three at their defaults.
  constexpr LinkDeclaration table[] = {
      {"Matrix", "Matrix", matrixValueGuid, 0},
      {"Any", "", wildcardGuid, -1, 1, 3},
      {"Value", "Value", floatValueGuid, 2, 0, 1, floatValueGuid},
  };
  TestChannel channel;
  channel.Declare(vectorValueGuid, 5);  // replaced by the table
  DeclareLinks(channel, table);
  ASSERT_EQ(channelInternal.GetChildCreationCount(&channel), 3);
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const ChildCreation* declared = channelInternal.GetChildCreateType(&channel, p);
    ASSERT_NE(declared, nullptr);
    EXPECT_STREQ(declared->linkName, table[p].linkName);
    EXPECT_STREQ(declared->acceptedType.name, table[p].typeName);
    EXPECT_TRUE(IsEqualGuid(declared->acceptedType.guid, table[p].acceptedGuid));
    // The table has no base-type column, so every declared row must get the wildcard as its base
    // GUID.
    EXPECT_TRUE(IsEqualGuid(declared->acceptedType.baseGuid, wildcardGuid));
    EXPECT_EQ(declared->requestLink, table[p].requestLink);
    EXPECT_EQ(declared->createChild, table[p].createChild);
    EXPECT_EQ(declared->declaredLinks, table[p].declaredLinks);
    EXPECT_TRUE(IsEqualGuid(declared->defaultChildGuid, table[p].defaultChildGuid));
  }
}

TEST_F(SdkTest, OnlyTheDeviceChannelTypePassesTheDeviceAccessor) {
  EXPECT_EQ(AsGraphicsDevice(device), device);
  EXPECT_EQ(FetchGraphicsDevice(engine), device);
  // A channel whose type is the float value type must be rejected even though it is a real
  // channel.
  TestChannel impostor(floatValueGuid, floatValueGuid);
  EXPECT_EQ(AsGraphicsDevice(&impostor), nullptr);
  EXPECT_EQ(AsGraphicsDevice(nullptr), nullptr);
  EXPECT_EQ(FetchGraphicsDevice(nullptr), nullptr);
}

}  // namespace
