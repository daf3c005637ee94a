// Broken plug-ins in the channels folder: a library whose InitDLL gives null, one whose
// GetType gives null, one without the plug-in exports, one claiming another type, and files
// that are no library at all. The engine starts, refuses them (a library it cannot load with
// a message), and keeps serving the sound plug-in beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plugin_test_support.h"
#include "runtime/channel_list.h"

namespace {

constexpr GUID nullInitGuid = MakeTestPluginGuid(0x0000F001);
constexpr GUID nullTypeGuid = MakeTestPluginGuid(0x0000F002);
constexpr GUID noExportsGuid = MakeTestPluginGuid(0x0000F003);
constexpr GUID claimsGuid = MakeTestPluginGuid(0x0000F004);
constexpr GUID notLibraryGuid = MakeTestPluginGuid(0x0000F005);

class PluginFaults : public PluginTest {
 protected:
  PluginFaults() { StageComponents(); }
  void StageFault(const GUID& type) const {
    std::filesystem::copy_file(std::filesystem::path(FAULT_CHANNELS_DIR) / PluginFile(type),
                               folder.path() / "channels" / PluginFile(type));
  }
  // The plain plug-in still makes channels of its type.
  void ExpectPlainServed(EngineInterface& started) {
    Zyl_Channel* plain = started.InitChannelFromType(plainPluginGuid, nullptr, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(IsEqualGuid(Catalogue().GetChannelType(plainPluginGuid).guid, plainPluginGuid));
    delete plain;
  }
};

TEST_F(PluginFaults, LibrariesBreakingTheContractAreRefusedBesideASoundOne) {
  Stage({PluginFile(plainPluginGuid)});
  for (const GUID& type : {nullInitGuid, nullTypeGuid, noExportsGuid}) StageFault(type);
  EngineInterface& started = Start();
  // Without a type record a library is not catalogued; with one but no object it gives none.
  EXPECT_EQ(Catalogue().GetItem(nullTypeGuid), nullptr);
  EXPECT_EQ(Catalogue().GetItem(noExportsGuid), nullptr);
  ASSERT_NE(Catalogue().GetItem(nullInitGuid), nullptr);
  // Callers report the missing type (a group file names its slot); creation only fails.
  for (const GUID& type : {nullInitGuid, nullTypeGuid, noExportsGuid}) {
    EXPECT_EQ(started.InitChannelFromType(type, nullptr, false), nullptr);
  }
  EXPECT_EQ(started.extension->GetDLLInstance(ChannelPath(PluginFile(noExportsGuid)).c_str()),
            nullptr);
  ExpectPlainServed(started);
  // The catalogue written at shutdown reads back on the next start.
  Stop();
  ExpectPlainServed(Start());
}

TEST_F(PluginFaults, LibraryClaimingAnotherTypeDoesNotDuplicateIt) {
  // The library is named after its own GUID but claims the plain plug-in's type.
  Stage({PluginFile(plainPluginGuid)});
  StageFault(claimsGuid);
  EngineInterface& started = Start();
  int entries = 0;
  for (int i = 0; i < Catalogue().GetItemCount(); ++i) {
    ChannelListItem* item = Catalogue().GetItem(i);
    entries += item != nullptr && IsEqualGuid(item->type.guid, plainPluginGuid) ? 1 : 0;
  }
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(Catalogue().GetItem(claimsGuid), nullptr);
  EXPECT_EQ(started.InitChannelFromType(claimsGuid, nullptr, false), nullptr);
  ExpectPlainServed(started);
}

TEST_F(PluginFaults, FilesThatAreNoLibraryAreRefused) {
  // Found by the scan, or named by a catalogue of a start when the file was still sound.
  const std::string sound = [&] {
    std::ifstream in(std::filesystem::path(RUNTIME_TEST_CHANNELS_DIR) / PluginFile(plainPluginGuid),
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"text", "this is not a library\n"},
      {"empty", ""},
      {"truncated library", sound.substr(0, 200)},
      {"library header only", sound.substr(0, 64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder.path() / "channels");
    std::filesystem::remove(folder.path() / "channel.lst");
    StageComponents();
    folder.write("channels/" + PluginFile(notLibraryGuid), c.bytes);
    Stage({PluginFile(plainPluginGuid)});
    EngineInterface& first = Start();
    EXPECT_EQ(Catalogue().GetItem(notLibraryGuid), nullptr);
    ExpectPlainServed(first);
    Stop();

    // The catalogued plain library is damaged between two starts.
    folder.write("channels/" + PluginFile(plainPluginGuid), c.bytes);
    EngineInterface& second = Start();
    capture.messages.clear();
    EXPECT_EQ(second.InitChannelFromType(plainPluginGuid, nullptr, false), nullptr);
    EXPECT_FALSE(capture.messages.empty()) << "refused without a message";
    Stop();
  }
}

}  // namespace
