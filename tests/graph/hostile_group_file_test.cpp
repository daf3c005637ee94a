// Hostile group files kept from fuzzing and hand-made attacks (the seeds of the group-file
// fuzz target): each loads in bounded time with a clear message, whatever its links ask for.
#include <climits>
#include <fstream>
#include <iterator>

#include "group_file_fixture.h"

namespace {

constexpr const char* linkRefused =
    "Zyl_Channel::LoadChannel: Link beyond the stored links refused:";

std::string Seed(const std::string& name) {
  const std::string seeds =
      std::string(KELVANE_TEST_SOURCE_DIR) + "/../fuzz/seeds/group_file_fuzz/";
  std::ifstream file(seeds + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

struct HostileFile {
  const char* name;
  int refusedLinks;
  std::string firstRefusal;  // the value the first refusal names
};

TEST_F(GroupFileTest, HostileFilesLoadWithTheirLinksRefused) {
  const HostileFile files[] = {
      // An unresolved public call whose stored position, its flat slot, is 0x7FFFFFFF.
      {"group-publiccall-link-position-2147483647.cgr", 1, "2147483647"},
      // The same through a link deferred until its channel is loaded.
      {"fuzz-group-timeout-1d8891a1.cgr", 2, "262144"},
      // Forty links at the highest slot a link may ask for.
      {"group-40-links-at-slot-65535.cgr", 40, "65535"},
      // A position of INT_MIN without CHRP: the derived slot must not overflow.
      {"group-link-position-int-min-ubsan.cgr", 1, "2147483647"},
      // A deferred link at slot 65471 of a channel with three stored links.
      {"group-deferred-link-at-slot-65471.cgr", 1, "65471"},
  };
  for (const HostileFile& file : files) {
    SCOPED_TRACE(file.name);
    capture.messages.clear();
    const std::string bytes = Seed(file.name);
    ASSERT_FALSE(bytes.empty());
    Zyl_ChannelGroup group(&engine);
    EXPECT_TRUE(LoadFromMemory(group, bytes));
    EXPECT_EQ(capture.CountStartingWith(linkRefused), file.refusedLinks);
    EXPECT_TRUE(HasMessage(errorMessageType, std::string(linkRefused) + " " + file.firstRefusal));
    // No entry beyond what the file stores.
    for (int i = 0; i < group.GetChannelCount(); ++i) {
      if (Zyl_Channel* channel = group.GetChannel(i)) {
        EXPECT_LE(channel->GetChildCount(), 8) << i;
        channel->CallChannel();
      }
    }
  }
}

TEST_F(GroupFileTest, ParameterPassedBackIntoItsGroupFromAFileResolvesToNothing) {
  // Render links the group's parameter; the group's own call to Render passes that same
  // parameter as its argument. Resolving the links once must end, with one message.
  Zyl_ChannelGroup* group = engine.CreateNewGroup("Fuzz", false, 0);
  std::string bytes = Seed("group-parameter-passed-back-into-its-group.cgr");
  ASSERT_TRUE(group->LoadChannelGroupFromBuffer("", static_cast<int>(bytes.size()), bytes.data(),
                                                false));
  group->CheckPublicChannels();  // as the engine does after loading a group
  for (int frame = 0; frame < 2; ++frame) {
    engine.extension->IncreaseTreeCount();
    for (int i = 0; i < group->GetChannelCount(); ++i) {
      Zyl_Channel* channel = group->GetChannel(i);
      for (int c = 0; channel != nullptr && c < channel->GetChildCount(); ++c) channel->GetChild(c);
    }
  }
  EXPECT_EQ(group->GetParameterChannel(0), nullptr);
  EXPECT_EQ(capture.CountStartingWith("Zyl_ChannelGroup::GetParameterChannel: A parameter is "
                                       "passed back into its own group:"),
            1);
}

TEST_F(GroupFileTest, EmptySlotKeepsAChannelStoredThereUnderItsOwnIndex) {
  // Slot 0 stores its channel at index 1; slot 1 is empty. The empty slot must not drop the
  // channel from the group (it would never be deleted).
  const std::string channel = IntBlock("CHIX", 1) + TaggedBlock("CHID", GuidBytes(leafGuid)) +
                              TaggedBlock("CHNA", std::string("a\0", 2)) + IntBlock("CHLC", 0);
  Zyl_ChannelGroup group(&engine);
  ASSERT_TRUE(LoadFromMemory(group, "ZYLG" + IntBlock("CHCO", 2) + channel + IntBlock("CHIX", -1)));
  ASSERT_NE(group.GetChannel(1), nullptr);
  EXPECT_STREQ(group.GetChannel(1)->GetChannelName(), "a");
  EXPECT_EQ(group.GetChannel(0), nullptr);
}

struct LinkRecord {
  const char* label;
  std::string links;  // the link records after CHLC 3
  int slot;           // where the leaf is linked at position 1, -1 for a refused link
};

TEST_F(GroupFileTest, LinkRecordsStayWithinTheStoredLinks) {
  // Three stored link records: two empty ones, then a link to the leaf at index 0.
  const std::string empty = IntBlock("CHLI", -1) + IntBlock("CHLI", -1);
  const LinkRecord cases[] = {
      {"derived slot (record 2, position 1)", empty + IntBlock("CHLI", 0) + IntBlock("CHUL", 1),
       1},
      {"stored slot 2", empty + IntBlock("CHLI", 0) + IntBlock("CHUL", 1) + IntBlock("CHRP", 2),
       2},
      {"position INT_MIN without slot",
       empty + IntBlock("CHLI", 0) + IntBlock("CHUL", INT_MIN), -1},
      {"position INT_MAX", empty + IntBlock("CHLI", 0) + IntBlock("CHUL", INT_MAX), -1},
      {"stored slot INT_MAX",
       empty + IntBlock("CHLI", 0) + IntBlock("CHUL", 1) + IntBlock("CHRP", INT_MAX), -1},
      {"stored slot beyond the records",
       empty + IntBlock("CHLI", 0) + IntBlock("CHUL", 1) + IntBlock("CHRP", 4), -1},
      {"position beyond the records",
       empty + IntBlock("CHLI", 0) + IntBlock("CHUL", 4) + IntBlock("CHRP", 0), -1},
  };
  for (const LinkRecord& c : cases) {
    SCOPED_TRACE(c.label);
    capture.messages.clear();
    Zyl_ChannelGroup group(&engine);
    group.AddChannel(new TestChannel(leafGuid));
    TestChannel* node = FileEngine::NewNode();
    group.AddChannel(node);
    const std::string record = TaggedBlock("CHNA", std::string("n\0", 2)) + IntBlock("CHLC", 3) + c.links;
    ZylFileLoader loader(&engine);
    std::string copy = record;
    loader.SetBuffer(copy.data(), static_cast<int>(copy.size()), true);
    ASSERT_TRUE(node->LoadChannel(loader, &group));
    EXPECT_EQ(node->GetChildLinkPositionCount(1), c.slot + 1);
    if (c.slot >= 0) {
      EXPECT_EQ(node->GetChildFromLinkPosition(1, c.slot), group.GetChannel(0));
    }
    EXPECT_EQ(capture.CountStartingWith(linkRefused), c.slot >= 0 ? 0 : 1);
    EXPECT_LE(node->GetChildCount(), 5);
  }
}

// A writer that stores only the linked entries (one record for a link at the sixth declared
// position) writes a valid file: declared positions are within bounds whatever the count.
TEST_F(GroupFileTest, ARecordOfOnlyTheLinkedEntriesReachesEveryDeclaredPosition) {
  Zyl_ChannelGroup group(&engine);
  group.AddChannel(new TestChannel(leafGuid));
  auto* node = new TestChannel(nodeGuid);
  for (int position = 0; position < 6; ++position) node->Declare(wildcardGuid, position);
  group.AddChannel(node);
  const std::string record = TaggedBlock("CHNA", std::string("n\0", 2)) + IntBlock("CHLC", 1) +
                             IntBlock("CHLI", 0) + IntBlock("CHUL", 5) + IntBlock("CHRP", 0);
  ZylFileLoader loader(&engine);
  std::string copy = record;
  loader.SetBuffer(copy.data(), static_cast<int>(copy.size()), true);
  ASSERT_TRUE(node->LoadChannel(loader, &group));
  EXPECT_EQ(node->GetChildFromLinkPosition(5, 0), group.GetChannel(0));
  EXPECT_EQ(capture.CountStartingWith(linkRefused), 0);
}

}  // namespace
