// Hand-made damaged group files: each load fails with its messages and never reads
// beyond the data.
#include "group_file_fixture.h"

namespace {

// The text a load reports as a user error when the bytes are not a group file: several cases below
// expect it, and the missing-index-header test expects it before its own messages.
constexpr const char* notAGroup =
    "The selected file is not a channel group. Most channel group files have the \".cgr\" "
    "extension. It could also be that the file is corrupt.";

// One complete slot: its index, the leaf type's GUID, a one-character name with its terminating
// zero and a link count of zero, so the slot loads a leaf without links and the damage in a case
// lies elsewhere.
std::string LeafSlot(int32_t index) {
  return IntBlock("CHIX", index) + TaggedBlock("CHID", GuidBytes(leafGuid)) +
         TaggedBlock("CHNA", std::string("a\0", 2)) + IntBlock("CHLC", 0);
}

// One damaged file: a label shown through SCOPED_TRACE, the bytes to load, and the type and exact
// text of one message the load must report among others.
struct CorruptFile {
  const char* label;
  std::string bytes;
  int messageType;
  std::string message;
};

TEST_F(GroupFileTest, DamagedFilesFailWithTheirMessage) {
  // A valid start that announces one channel; cases that append a bad slot to it fail inside that
  // slot, not at the count.
  const std::string head = "ZYLG" + IntBlock("CHCO", 1);
  // Counts are checked against the data that follows. For example, CHCO 3 followed by one slot
  // fails when the second index header is looked for, and CGIC 2 with a CGII block that claims 112
  // bytes but holds only 56 fails as a parameter count exceeding its block.
  const std::vector<CorruptFile> cases = {
      {"other first tag", "ZYLX" + IntBlock("CHCO", 0), userErrorMessageType, notAGroup},
      {"empty file", "", userErrorMessageType, notAGroup},
      {"no item count", "ZYLG" + IntBlock("CHSC", 0), errorMessageType,
       "Zyl_ChannelGroup::LoadChannelGroup: No itemcount"},
      {"huge item count", "ZYLG" + IntBlock("CHCO", 0x7FFFFFFF), errorMessageType,
       "Zyl_ChannelGroup::LoadChannelGroup: Channel count exceeds the file: 2147483647"},
      {"negative item count", "ZYLG" + IntBlock("CHCO", -5), errorMessageType,
       "Zyl_ChannelGroup::LoadChannelGroup: Channel count exceeds the file: -5"},
      {"item count larger than the slots", "ZYLG" + IntBlock("CHCO", 3) + LeafSlot(0),
       errorMessageType, "Zyl_ChannelGroup::LoadChannelGroup: Couldn't find channel index header"},
      {"slot index out of range", head + LeafSlot(7), errorMessageType,
       "Zyl_ChannelGroup::LoadChannelGroup: Invalid channel index: 7"},
      {"slot index given twice", "ZYLG" + IntBlock("CHCO", 2) + LeafSlot(0) + LeafSlot(0),
       errorMessageType, "Zyl_ChannelGroup::LoadChannelGroup: Invalid channel index: 0"},
      {"type block running past the end", head + IntBlock("CHIX", 0) + "CHID" + Size32(4000),
       errorMessageType, "Zyl_ChannelGroup::LoadChannelGroup: Damaged channel type"},
      {"name block running past the end",
       head + IntBlock("CHIX", 0) + TaggedBlock("CHID", GuidBytes(leafGuid)) + "CHNA" + Size32(900) +
           "abc",
       errorMessageType, "Zyl_ChannelGroup::LoadChannelGroup: Couldn't load channel"},
      {"huge parameter count",
       "ZYLG" + IntBlock("CHCO", 0) + IntBlock("CGIC", 0x40000000) +
           TaggedBlock("CGII", std::string(56, '\0')),
       errorMessageType,
       "Zyl_ChannelGroup::LoadChannelGroup: Parameter count exceeds its block: 1073741824"},
      {"parameter count without its block running past the end",
       "ZYLG" + IntBlock("CHCO", 0) + IntBlock("CGIC", 2) + "CGII" + Size32(112) +
           std::string(56, '\0'),
       errorMessageType,
       "Zyl_ChannelGroup::LoadChannelGroup: Parameter count exceeds its block: 2"},
      {"negative parameter count", "ZYLG" + IntBlock("CHCO", 0) + IntBlock("CGIC", -1),
       errorMessageType,
       "Zyl_ChannelGroup::LoadChannelGroup: Parameter count exceeds its block: -1"},
  };
  // Each case gets a cleared capture and a fresh group, so a message left from an earlier case
  // can't satisfy this case's check.
  for (const CorruptFile& bad : cases) {
    SCOPED_TRACE(bad.label);
    capture.messages.clear();
    Zyl_ChannelGroup group(&engine);
    EXPECT_FALSE(LoadFromMemory(group, bad.bytes));
    EXPECT_TRUE(HasMessage(bad.messageType, bad.message));
  }
}

// The group already holds a channel; after the refused load, slot 0 is empty, so even a load that
// fails at the first tag clears the previous content.
TEST_F(GroupFileTest, OtherFirstTagReportsTheBufferSizeAndLeavesTheGroupEmpty) {
  Zyl_ChannelGroup group(&engine);
  group.AddChannel(new TestChannel(leafGuid));
  const std::string bytes = "ABCD" + IntBlock("CHCO", 0);
  EXPECT_FALSE(LoadFromMemory(group, bytes));
  EXPECT_TRUE(HasMessage(errorMessageType, "Failed loading channel group, buffersize:  16"));
  EXPECT_EQ(group.GetChannel(0), nullptr);
}

// The file promises two slots but stores one, so reading the second index header fails after the
// leaf in slot 0 has loaded.
TEST_F(GroupFileTest, MissingIndexHeaderNamesTheLastTypeAndTheFile) {
  Zyl_ChannelGroup group(&engine);
  ASSERT_FALSE(LoadFromMemory(group, "ZYLG" + IntBlock("CHCO", 2) + LeafSlot(0)));
  // In order: the user-facing text, the missing header, the last type GUID read (the leaf's)
  // written as text, and the name LoadFromMemory passes for the buffer.
  std::vector<std::pair<int, std::string>> expected = {
      {userErrorMessageType, notAGroup},
      {errorMessageType, "Zyl_ChannelGroup::LoadChannelGroup: Couldn't find channel index header"},
      {errorMessageType, "7E2F3041-5B6C-4D7E-9FA0-B1C2D3E4F506"},
      {errorMessageType, "Loader file :  memory.cgr"},
  };
  // Checked first so that end() - 4 stays inside the vector; only the last four messages are
  // compared, since earlier ones may exist.
  ASSERT_GE(capture.messages.size(), expected.size());
  EXPECT_EQ(std::vector(capture.messages.end() - 4, capture.messages.end()), expected);
  // The channel loaded before the failure stays in the group.
  EXPECT_NE(group.GetChannel(0), nullptr);
}

// Slot 1 names a type that FileEngine does not map to a test channel, so loading stops there. Slot
// 0 stays loaded, slot 2 is never read, and exactly four messages come out, the last naming the
// unknown GUID as text.
TEST_F(GroupFileTest, TypeNotInstalledStopsAtItsSlotWithFourMessages) {
  Zyl_ChannelGroup group(&engine);
  const std::string bytes = "ZYLG" + IntBlock("CHCO", 3) + LeafSlot(0) + IntBlock("CHIX", 1) +
                            TaggedBlock("CHID", GuidBytes(missingGuid)) + LeafSlot(2);
  ASSERT_FALSE(LoadFromMemory(group, bytes));
  ASSERT_EQ(capture.messages.size(), 4u);
  EXPECT_EQ(capture.messages[0].first, userInfoMessageType);
  EXPECT_EQ(capture.messages[0].second,
            "Kelvane is forward compatible, this means that it can't load files that have been "
            "created with newer versions of Kelvane.");
  EXPECT_EQ(capture.messages[1].first, userErrorMessageType);
  // Only the opening of this message is compared: rfind at position 0 tests for a prefix.
  EXPECT_EQ(capture.messages[1].second.rfind("A channel (component) is used in this channel", 0),
            0u);
  EXPECT_EQ(capture.messages[2],
            std::make_pair(int{errorMessageType},
                           std::string("Zyl_ChannelGroup::LoadChannelGroup: Couldn't find "
                                       "channel DLL!")));
  EXPECT_EQ(
      capture.messages[3],
      std::make_pair(int{errorMessageType}, std::string("01234567-89AB-CDEF-0123-456789ABCDEF")));
  EXPECT_NE(group.GetChannel(0), nullptr);
  EXPECT_EQ(group.GetChannel(2), nullptr);
}

// A leading ENVR block and the blocks between a slot's type GUID and its name are read past, so
// the channel still gets its stored name.
TEST_F(GroupFileTest, TypeDetailsAfterTheGuidAreReadAndSkipped) {
  Zyl_ChannelGroup group(&engine);
  const std::string bytes =
      "ZYLG" + TaggedBlock("ENVR", Size32(0)) + IntBlock("CHCO", 1) + IntBlock("CHIX", 0) +
      TaggedBlock("CHID", GuidBytes(leafGuid)) + TaggedBlock("CHNM", std::string("Leaf type\0", 10)) +
      IntBlock("CHVE", 3) + TaggedBlock("CHBG", GuidBytes(nullGuid)) +
      TaggedBlock("CHNA", std::string("a\0", 2)) + IntBlock("CHLC", 0) + IntBlock("CHSC", 0);
  ASSERT_TRUE(LoadFromMemory(group, bytes));
  ASSERT_NE(group.GetChannel(0), nullptr);
  EXPECT_STREQ(group.GetChannel(0)->GetChannelName(), "a");
}

// A buffer starting with the ZMTF tag goes to the extension's TranslateFile, which replaces the
// loader's buffer with a valid one-leaf group; the load then runs on the translated bytes.
TEST_F(GroupFileTest, CompressedHeaderGoesToTheTranslation) {
  class TranslatingExtension : public EngineInterfaceExt {
   public:
    void TranslateFile(ZylFileLoader* loader) override {
      ++calls;
      loader->SetBuffer(translated.data(), static_cast<int>(translated.size()), true);
    }
    std::string translated = "ZYLG" + IntBlock("CHCO", 1) + LeafSlot(0);
    int calls = 0;
  };
  auto* extension = new TranslatingExtension;
  extension->SetEngineInterface(&engine);
  // The engine's previous extension is deleted before the replacement is installed, so it is not
  // leaked.
  delete engine.extension;
  engine.extension = extension;
  Zyl_ChannelGroup group(&engine);
  ASSERT_TRUE(LoadFromMemory(group, TaggedBlock("ZMTF", std::string(16, '\x11')) + "payload"));
  // Called exactly once, and the leaf in the translated bytes is loaded, although the original
  // bytes after the tag are only filler.
  EXPECT_EQ(extension->calls, 1);
  EXPECT_NE(group.GetChannel(0), nullptr);
}

}  // namespace
