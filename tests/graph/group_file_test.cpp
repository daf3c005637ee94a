// Group files written and read by the staged file components: round trips, empty slots
// and parameters, deferred links, pools, read-only files and failed saves.
#include <filesystem>

#include "group_file_fixture.h"
#include "platform/files.h"

namespace {

// A parameter description whose name is copied into its fixed text field, with the type it
// accepts.
ParameterInterfaceInfo Parameter(const char* name, const GUID& guid) {
  ParameterInterfaceInfo info;
  CopyTextField(info.name, name);
  info.guid = guid;
  return info;
}

// Four slots: a node linking forward to the leaf at 3 (in slot 2 of its multi-link
// position) and back to nothing, an empty slot, a parameter channel and a leaf; three
// parameters with an empty one in the middle.
void BuildSampleGroup(Zyl_ChannelGroup& group) {
  TestChannel* node = FileEngine::NewNode("Root");
  group.AddChannel(node);
  // This channel exists only to take slot 1, so that RemoveChannel(1) later leaves an empty slot
  // between the node and the parameter channel.
  group.AddChannel(new TestChannel(leafGuid, nullGuid, "Removed"));
  auto* parameter = new TestChannel(leafGuid, nullGuid, "Argument");
  group.AddChannel(parameter);
  // Marked as a parameter channel tied to parameter index 2, which after RemoveParameterInfo(1) is
  // still "Third" (removal leaves a gap rather than shifting).
  parameter->SetChannelInterfaceType(HUX_PARAMETER);
  channelInternal.SetParameterInfo(parameter, 2);
  auto* leaf = new TestChannel(leafGuid, nullGuid, "Leaf");
  group.AddChannel(leaf);
  // Position 0 of the node gets the parameter channel. Position 1 gets the leaf in slot 2, leaving
  // slots 0 and 1 of that position empty, as the load test checks.
  node->SetChild(parameter, -1, 0);
  node->SetChild(leaf, 2, 1);
  // Removal empties slot 1 without shifting, so the leaf keeps index 3 and the loaded group still
  // counts four slots.
  group.RemoveChannel(1);
  group.SetStartChannel(3);
  group.AddParameterInfo(Parameter("First", leafGuid));
  group.AddParameterInfo(Parameter("Second", nodeGuid));
  group.AddParameterInfo(Parameter("Third", wildcardGuid));
  group.RemoveParameterInfo(1);
  group.SetPoolName("Level");
}

TEST_F(GroupFileTest, SavedLoadedAndSavedAgainIsTheSameFile) {
  Zyl_ChannelGroup original(&engine);
  BuildSampleGroup(original);
  const std::string first = folder.engine("first.cgr");
  // A save to a path also records that path as the group's file name, and a load from a file does
  // the same.
  ASSERT_TRUE(original.SaveChannelGroup(first.c_str()));
  EXPECT_STREQ(original.GetChannelGroupFileName(), first.c_str());

  Zyl_ChannelGroup loaded(&engine);
  ASSERT_TRUE(loaded.LoadChannelGroupFromFile(first.c_str(), true));
  EXPECT_STREQ(loaded.GetChannelGroupFileName(), first.c_str());
  const std::string second = folder.engine("second.cgr");
  ASSERT_TRUE(loaded.SaveChannelGroup(second.c_str()));
  // Byte-for-byte equality shows that loading keeps everything saving writes: the empty slot, the
  // parameter gap, the deferred link, the pool name and the group GUID.
  EXPECT_EQ(folder.read("first.cgr"), folder.read("second.cgr"));
  // Rules out two saves that both wrote nothing and so compare equal.
  EXPECT_FALSE(folder.read("first.cgr").empty());
}

TEST_F(GroupFileTest, LoadedGroupHasTheSavedShape) {
  Zyl_ChannelGroup original(&engine);
  BuildSampleGroup(original);
  Zyl_ChannelGroup loaded(&engine);
  ASSERT_TRUE(LoadFromMemory(loaded, SaveToMemory(original)));

  ASSERT_EQ(loaded.GetChannelCount(), 4);
  EXPECT_EQ(loaded.GetChannel(1), nullptr);
  auto* node = static_cast<TestChannel*>(loaded.GetChannel(0));
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetChannelName(), "Root");
  EXPECT_EQ(channelInternal.GetInternalChild(node, 0), loaded.GetChannel(2));
  // The forward link to index 3 was deferred and lands in the slot it was saved in.
  EXPECT_EQ(node->GetChildFromLinkPosition(1, 2), loaded.GetChannel(3));
  EXPECT_EQ(node->GetChildFromLinkPosition(1, 0), nullptr);
  EXPECT_FALSE(node->HasPendingLinks());
  EXPECT_EQ(loaded.GetChannel(2)->GetChannelInterfaceType(), HUX_PARAMETER);
  EXPECT_EQ(channelInternal.GetParameterInfo(loaded.GetChannel(2))->parameterIndex, 2);
  EXPECT_EQ(loaded.GetStartChannel(), 3);

  ASSERT_EQ(loaded.GetParameterCount(), 3);
  EXPECT_STREQ(loaded.GetParameterInfo(0).name, "First");
  EXPECT_TRUE(IsEqualGuid(loaded.GetParameterInfo(0).guid, leafGuid));
  // The removed parameter comes back as a placeholder with this name and a null GUID, keeping
  // "Third" at index 2.
  EXPECT_STREQ(loaded.GetParameterInfo(1).name, "NoInterface");
  EXPECT_TRUE(IsEqualGuid(loaded.GetParameterInfo(1).guid, nullGuid));
  EXPECT_STREQ(loaded.GetParameterInfo(2).name, "Third");
  EXPECT_STREQ(loaded.GetPoolName(), "Level");
  // With setPool true, the loaded pool number is one past the engine's highest instance of the
  // pool name.
  EXPECT_EQ(loaded.GetPoolNr(), engine.GetHighInstance("Level") + 1);
  EXPECT_TRUE(IsEqualGuid(loaded.GetUniqueGroupGuid(), original.GetUniqueGroupGuid()));
}

// Slot 1 is written as index -1 with nothing after it, and slot 2 still writes its own index, so
// indices never shift when a slot is empty.
TEST_F(GroupFileTest, EmptySlotIsStoredAsMinusOne) {
  Zyl_ChannelGroup group(&engine);
  for (int i = 0; i < 3; ++i) group.AddChannel(new TestChannel(leafGuid));
  group.RemoveChannel(1);
  const std::string bytes = SaveToMemory(group);
  const std::string expectedStart =
      "ZYLG" + IntBlock("CHCO", 3) + IntBlock("CHIX", 0) + TaggedBlock("CHID", GuidBytes(leafGuid));
  EXPECT_EQ(bytes.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(bytes.find(IntBlock("CHIX", -1) + IntBlock("CHIX", 2)), std::string::npos);
}

// An empty pool name is written as this default text, with its terminating zero inside the block.
TEST_F(GroupFileTest, GroupWithoutPoolNameWritesTheDefaultName) {
  Zyl_ChannelGroup group(&engine);
  const std::string bytes = SaveToMemory(group);
  EXPECT_NE(bytes.find(TaggedBlock("CINA", std::string("No Name Instance\0", 17))), std::string::npos);
}

// A file without a CINA block leaves both the pool name and the number set before the load.
TEST_F(GroupFileTest, FileWithoutPoolNameKeepsTheEnginesPool) {
  Zyl_ChannelGroup group(&engine);
  group.SetPoolName("Given");
  group.SetPoolNr(4);
  ASSERT_TRUE(LoadFromMemory(group, "ZYLG" + IntBlock("CHCO", 0)));
  EXPECT_STREQ(group.GetPoolName(), "Given");
  EXPECT_EQ(group.GetPoolNr(), 4);
}

// The file's CINA block is read but not applied when setPool is false.
TEST_F(GroupFileTest, PoolNameIsIgnoredWithoutSetPool) {
  Zyl_ChannelGroup group(&engine);
  group.SetPoolName("Given");
  ASSERT_TRUE(LoadFromMemory(
      group, "ZYLG" + IntBlock("CHCO", 0) + TaggedBlock("CINA", std::string("Other\0", 6)), false));
  EXPECT_STREQ(group.GetPoolName(), "Given");
}

// The file's single empty slot and lack of parameters replace the five channels and the parameter
// held before.
TEST_F(GroupFileTest, LoadingReplacesThePreviousContent) {
  Zyl_ChannelGroup group(&engine);
  for (int i = 0; i < 5; ++i) group.AddChannel(new TestChannel(leafGuid));
  group.AddParameterInfo(Parameter("Old", leafGuid));
  ASSERT_TRUE(LoadFromMemory(group, "ZYLG" + IntBlock("CHCO", 1) + IntBlock("CHIX", -1)));
  EXPECT_EQ(group.GetChannelCount(), 1);
  EXPECT_EQ(group.GetParameterCount(), 0);
}

// A null name is refused even though the bytes are a valid group.
TEST_F(GroupFileTest, BufferWithoutNameIsRefused) {
  Zyl_ChannelGroup group(&engine);
  std::string bytes = "ZYLG" + IntBlock("CHCO", 0);
  EXPECT_FALSE(group.LoadChannelGroupFromBuffer(nullptr, static_cast<int>(bytes.size()),
                                                bytes.data(), true));
}

// Both a missing file and a null path fail; the missing one is reported to the user with its path.
TEST_F(GroupFileTest, UnreadableFileIsReported) {
  Zyl_ChannelGroup group(&engine);
  const std::string path = folder.engine("absent.cgr");
  EXPECT_FALSE(group.LoadChannelGroupFromFile(path.c_str(), true));
  EXPECT_FALSE(group.LoadChannelGroupFromFile(nullptr, true));
  EXPECT_TRUE(HasMessage(userErrorMessageType,
                         "The following channel group file could not be loaded:  " + path));
}

// Write permission is removed after saving. The loaded group is marked read-only, and a save back
// to the path warns, then fails with an error and leaves the file as it was.
TEST_F(GroupFileTest, ReadOnlyFileMakesAReadOnlyGroupThatWarnsOnSave) {
  Zyl_ChannelGroup original(&engine);
  BuildSampleGroup(original);
  const std::string path = folder.engine("locked.cgr");
  ASSERT_TRUE(original.SaveChannelGroup(path.c_str()));
  const std::string before = folder.read("locked.cgr");
  std::filesystem::permissions(
      folder.path() / "locked.cgr",
      std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  Zyl_ChannelGroup loaded(&engine);
  ASSERT_TRUE(loaded.LoadChannelGroupFromFile(path.c_str(), true));
  EXPECT_TRUE(loaded.GetReadOnly());

  EXPECT_FALSE(loaded.SaveChannelGroup(path.c_str()));
  EXPECT_TRUE(HasMessage(userWarningMessageType,
                         "This channel group was loaded as a read-only file. The program will try "
                         "to save it, but this might fail:  " +
                             path));
  EXPECT_TRUE(HasMessage(errorMessageType, "Couldn't create channel group file:  " + path));
  EXPECT_EQ(folder.read("locked.cgr"), before);
}

TEST_F(GroupFileTest, FailedWriteKeepsThePreviousFileAndName) {
  Zyl_ChannelGroup group(&engine);
  BuildSampleGroup(group);
  const std::string path = folder.engine("kept.cgr");
  folder.write("kept.cgr", "previous content");
  group.SetChannelGroupFileName("old.cgr");
  // Each write step fails in turn. After every failure, the old content and the file name set
  // before the save must both remain. The failure is switched off before the checks so that
  // reading the file is not affected.
  for (platform::WriteStep step : {platform::WriteStep::create, platform::WriteStep::write,
                                   platform::WriteStep::flush, platform::WriteStep::rename}) {
    platform::failWholeFileWritesAt(step);
    EXPECT_FALSE(group.SaveChannelGroup(path.c_str()));
    platform::failWholeFileWritesAt(platform::WriteStep::none);
    EXPECT_EQ(folder.read("kept.cgr"), "previous content");
    EXPECT_STREQ(group.GetChannelGroupFileName(), "old.cgr");
  }
  // Checked once after the loop: at least one of the failing steps reported this error.
  EXPECT_TRUE(HasMessage(errorMessageType, "Couldn't write channel group file: " + path));
}

// The saver form writes into a saver the caller has opened; the buffer starts with the group tag
// and holds the group's unique GUID in a CGGG block.
TEST_F(GroupFileTest, SaverFormWritesIntoAnOpenSaver) {
  Zyl_ChannelGroup group(&engine);
  group.AddChannel(new TestChannel(leafGuid));
  ZylFileSaver saver(&engine);
  saver.OpenMemory();
  EXPECT_TRUE(group.SaveChannelGroup(saver));
  std::string bytes(saver.GetBuffer(), static_cast<size_t>(saver.GetBufferSize()));
  EXPECT_EQ(bytes.substr(0, 4), "ZYLG");
  EXPECT_NE(bytes.find(TaggedBlock("CGGG", GuidBytes(group.GetUniqueGroupGuid()))), std::string::npos);
}

}  // namespace
