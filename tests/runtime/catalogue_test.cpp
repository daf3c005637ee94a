// The channel catalogue: channel.lst in its block format (round trip, foreign install
// directories, damaged files), the scan and the rule that an unchanged folder loads nothing.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "plugin_test_support.h"
#include "platform/paths.h"
#include "runtime/channel_list.h"
#include "runtime/install_folders.h"

namespace {

// Plug-in test fixture for the channel catalogue, extended with a helper that copies the plain
// plug-in outside the channels folder.
class ChannelCatalogue : public PluginTest {
 protected:
  // A copy of the plain plug-in in a folder of the install directory other than channels;
  // its engine path.
  std::string CopyPlainPluginOutside() const {
    // The copy lands in "elsewhere", a sibling of channels inside the install directory. The
    // engine-path form is returned so it can be written into channel.lst or handed to the engine
    // as is.
    const std::filesystem::path outside = folder.path() / "elsewhere" / PluginFile(plainPluginGuid);
    std::filesystem::create_directories(outside.parent_path());
    std::filesystem::copy_file(
        std::filesystem::path(RUNTIME_TEST_CHANNELS_DIR) / PluginFile(plainPluginGuid), outside);
    return platform::toEnginePath(outside.string());
  }
};

// Copies the raw bytes of value, so Int32(1) gives 01 00 00 00 only on the little-endian host the
// comment assumes.
std::string Int32(int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);  // little-endian host
  return bytes;
}

// Layout: 4-character tag, 4-byte size, then the data. Block("CHIX", Int32(7)) is 12 bytes: the
// tag, the size 4, then 7.
std::string Block(const char* tag, const std::string& data) {
  return std::string(tag, 4) + Int32(static_cast<int32_t>(data.size())) + data;
}

// Produces the raw bytes of a whole ChannelType, including fields left at their defaults. The name
// must fit in record.name for strcpy.
std::string TypeRecord(const GUID& type, const char* name) {
  ChannelType record;
  record.guid = type;
  std::strcpy(record.name, name);
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The data is 260 bytes with the directory at the front and zeros after it, so a shorter dir is
// always terminated.
std::string InstallDirBlock(const std::string& dir) {
  std::string data(260, '\0');
  data.replace(0, dir.size(), dir);
  return Block("CHDI", data);
}

// A channel.lst with one entry at `position` for the plain plug-in.
std::string OneEntryList(int32_t position, const std::string& path, const std::string& dir) {
  // Block order as read back: count, position, type record, file name with its terminator, install
  // directory.
  return Block("CLCC", Int32(1)) + Block("CHIX", Int32(position)) +
         Block("CHTY", TypeRecord(plainPluginGuid, "Test Plain")) +
         Block("CHFN", path + std::string(1, '\0')) + InstallDirBlock(dir);
}

// Each char passes through unsigned char, so bytes above 127 reach toupper as valid arguments.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Moves the plain entry to position 7, leaving gaps below it, and adds an entry with no file name.
// After save and reload there are 8 positions, 0 to 7. The plain entry keeps its place, type and
// path, but returns unverified with no module loaded. The pathless entry is saved under the name
// "Save Error" and is not on disk.
TEST_F(ChannelCatalogue, RoundTripKeepsPositionsAndGaps) {
  StageComponents();
  Stage({PluginFile(plainPluginGuid)});
  Start();
  ChannelList& list = Catalogue();
  ChannelListItem* plain = list.GetItem(plainPluginGuid);
  ASSERT_NE(plain, nullptr);
  // Position 7 must lie past every current item so that the move really opens gaps.
  ASSERT_LT(list.GetItemCount(), 7);
  // The old slot is cleared first so the item is not held at two positions.
  list.items.SetItem(nullptr, plain->index);
  plain->index = 7;
  list.items.SetItem(plain, 7);
  auto* pathless = new ChannelListItem;
  pathless->type.guid = absentPluginGuid;
  ASSERT_TRUE(list.AddItem(pathless));
  // AddItem assigns the position; it is recorded to find the entry after the reload.
  const int pathlessPosition = pathless->index;
  ASSERT_TRUE(list.SaveChannelList());

  // Release empties the in-memory list, so the reload sees only what the file holds.
  list.Release();
  ASSERT_TRUE(list.LoadChannelList());
  EXPECT_EQ(list.GetItemCount(), 8);
  ChannelListItem* loaded = list.GetItem(7);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->index, 7);
  EXPECT_TRUE(IsEqualGuid(loaded->type.guid, plainPluginGuid));
  EXPECT_STREQ(loaded->type.name, "Test Plain");
  EXPECT_EQ(std::string(loaded->fileName.GetString()), ChannelPath(PluginFile(plainPluginGuid)));
  EXPECT_TRUE(loaded->onDisk);
  EXPECT_FALSE(loaded->typeVerified);
  EXPECT_EQ(loaded->module, nullptr);
  ChannelListItem* saveError = list.GetItem(pathlessPosition);
  ASSERT_NE(saveError, nullptr);
  EXPECT_STREQ(saveError->fileName.GetString(), "Save Error");
  EXPECT_FALSE(saveError->onDisk);
  // Every filled slot below 7 stores its own position as its index.
  for (int i = 0; i < 7; ++i) {
    if (ChannelListItem* item = list.GetItem(i)) {
      EXPECT_EQ(item->index, i);
    }
  }
}

// A file with a single entry at position 7 makes a list of 8 slots with 0 to 6 empty. The stored
// type can still be queried although its file is absent, while an unknown type yields the null
// GUID.
TEST_F(ChannelCatalogue, GapBelowAStoredPositionStaysEmpty) {
  StageComponents();
  Start();
  // Written after Start, so only the explicit reload below reads this file.
  folder.write("channel.lst", OneEntryList(7, "channels\\absent.dll", InstallDir()));
  ChannelList& list = Catalogue();
  list.Release();
  ASSERT_TRUE(list.LoadChannelList());
  EXPECT_EQ(list.GetItemCount(), 8);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list.GetItem(i), nullptr) << i;
  ASSERT_NE(list.GetItem(7), nullptr);
  EXPECT_FALSE(list.GetItem(7)->onDisk);  // relative to the install directory, and absent
  EXPECT_FALSE(list.GetOnDisk(plainPluginGuid));
  EXPECT_TRUE(IsEqualGuid(list.GetChannelType(plainPluginGuid).guid, plainPluginGuid));
  EXPECT_TRUE(IsNullGuid(list.GetChannelType(absentPluginGuid).guid));
}

// Install directories are compared ignoring letter case but not extra characters. Own + "x" in any
// case makes LoadChannelList return false and leaves the list empty.
TEST_F(ChannelCatalogue, ListOfAnotherInstallDirectoryIsDiscardedInAnyLetterCase) {
  StageComponents();
  Start();
  const std::string own = InstallDir();
  const struct {
    std::string writtenFor;
    bool kept;
  } cases[] = {
      {own, true},
      {Upper(own), true},
      {Lower(own), true},
      {own + "x", false},
      {Upper(own + "x"), false},
      {Lower(own + "x"), false},
  };
  ChannelList& list = Catalogue();
  for (const auto& c : cases) {
    folder.write("channel.lst", OneEntryList(0, "channels\\a.dll", c.writtenFor));
    list.Release();
    EXPECT_EQ(list.LoadChannelList(), c.kept) << c.writtenFor;
    EXPECT_EQ(list.GetItemCount(), c.kept ? 1 : 0) << c.writtenFor;
  }
}

// Each damaged file may load or fail; only its effects are checked. The cases are a negative or
// huge count, a negative position, position 0x7FFFFFF0, a 500-byte type record, and a size of 1000
// with 3 bytes behind it.
TEST_F(ChannelCatalogue, DamagedListsFailWithoutHarm) {
  StageComponents();
  Start();
  const std::string dir = InstallDirBlock(InstallDir());
  const std::string entry = Block("CHIX", Int32(0)) + Block("CHTY", TypeRecord(plainPluginGuid, "P"));
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"negative count", Block("CLCC", Int32(-1)) + dir},
      {"huge count", Block("CLCC", Int32(0x7FFFFFFF)) + entry + dir},
      {"negative position", Block("CLCC", Int32(1)) + Block("CHIX", Int32(-5)) + dir},
      {"huge position", Block("CLCC", Int32(1)) + Block("CHIX", Int32(0x7FFFFFF0)) + dir},
      {"oversized type record", Block("CLCC", Int32(1)) + Block("CHTY", std::string(500, 'x')) + dir},
      {"block past the end", Block("CLCC", Int32(1)) + "CHFN" + Int32(1000) + "abc"},
  };
  ChannelList& list = Catalogue();
  for (const auto& c : cases) {
    folder.write("channel.lst", c.content);
    list.Release();
    list.LoadChannelList();
    // The huge-position case must not place an item at 0x7FFFFFF0, and no case may produce more
    // than one item.
    EXPECT_EQ(list.GetItem(0x7FFFFFF0), nullptr) << c.what;
    EXPECT_LE(list.GetItemCount(), 1) << c.what;
  }
}

// The first start scans and loads every plug-in and writes channel.lst. The log is removed before
// the second start, so zero lines there means no plug-in was loaded. Entries come back unverified
// until an instance of their type is made.
TEST_F(ChannelCatalogue, SecondStartOverAnUnchangedFolderLoadsNoPlugin) {
  StageComponents();
  Stage({PluginFile(plainPluginGuid), PluginFile(parentPluginGuid), "sub/" + PluginFile(nestedPluginGuid)});
  Start();
  ASSERT_NE(Catalogue().GetItem(plainPluginGuid), nullptr);
  Stop();
  ASSERT_GT(LogLines(), 0);  // the first scan read every plug-in
  ASSERT_TRUE(std::filesystem::exists(folder.path() / "channel.lst"));

  std::filesystem::remove(folder.path() / "plugin.log");
  EngineInterface& second = Start();
  EXPECT_EQ(LogLines(), 0);
  ChannelListItem* plain = Catalogue().GetItem(plainPluginGuid);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->typeVerified);
  ASSERT_NE(Catalogue().GetItem(nestedPluginGuid), nullptr);
  // The first instance verifies the entry.
  Zyl_Channel* channel = second.InitChannelFromType(plainPluginGuid, nullptr, false);
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(plain->typeVerified);
  delete channel;
}

// After its library is deleted, the entry stays with its old path and is marked not on disk, and
// instances of its type are refused. The same type found in sub/Copy.dll is not adopted. The entry
// also survives the next stop and start.
TEST_F(ChannelCatalogue, DeletedLibraryStaysAsNotOnDiskAndKeepsItsType) {
  StageComponents();
  Stage({PluginFile(plainPluginGuid)});
  Start();
  Stop();
  std::filesystem::remove(folder.path() / "channels" / PluginFile(plainPluginGuid));
  StageAs(PluginFile(plainPluginGuid), "sub/Copy.dll");  // the same type in another file
  EngineInterface& second = Start();
  ChannelListItem* plain = Catalogue().GetItem(plainPluginGuid);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->onDisk);
  EXPECT_EQ(std::string(plain->fileName.GetString()), ChannelPath(PluginFile(plainPluginGuid)));
  EXPECT_EQ(second.InitChannelFromType(plainPluginGuid, nullptr, false), nullptr);
  for (int i = 0; i < Catalogue().GetItemCount(); ++i) {
    if (ChannelListItem* item = Catalogue().GetItem(i)) {
      EXPECT_EQ(std::string(item->fileName.GetString()).find("Copy.dll"), std::string::npos);
    }
  }
  Stop();
  Start();
  EXPECT_NE(Catalogue().GetItem(plainPluginGuid), nullptr);  // written back on exit
}

// Adding a file already in the catalogue returns the existing entry at the same position and marks
// it on disk again. The old plug-in's file yields null and an error message.
TEST_F(ChannelCatalogue, AddItemFromFileAddsOrUpdatesInPlace) {
  StageComponents();
  Stage({PluginFile(plainPluginGuid), PluginFile(oldPluginGuid)});
  Start();
  ChannelList& list = Catalogue();
  ChannelListItem* scanned = list.GetItem(plainPluginGuid);
  ASSERT_NE(scanned, nullptr);
  const int position = scanned->index;
  scanned->onDisk = false;
  const std::string path = ChannelPath(PluginFile(plainPluginGuid));
  EXPECT_EQ(list.AddItemFromFile(path.c_str()), scanned);
  EXPECT_EQ(scanned->index, position);
  EXPECT_TRUE(scanned->onDisk);
  capture.messages.clear();
  EXPECT_EQ(list.AddItemFromFile(ChannelPath(PluginFile(oldPluginGuid)).c_str()), nullptr);
  EXPECT_TRUE(capture.Contains(errorMessageType,
      "ChannelList::AddItemFromFile: Could not get the channeltype from the downloaded channel"));
}

// A list with no engine still refuses a second entry of the same type. The refused item stays the
// caller's, hence the delete. SetVersionInfo stores its three numbers in versionInfo, and for an
// unknown type it adds nothing: position 1 stays empty.
TEST_F(ChannelCatalogue, VersionInfoAndDuplicateTypes) {
  ChannelList list(nullptr);
  auto* first = new ChannelListItem;
  first->type.guid = plainPluginGuid;
  auto* twin = new ChannelListItem;
  twin->type.guid = plainPluginGuid;
  ASSERT_TRUE(list.AddItem(first));
  EXPECT_FALSE(list.AddItem(twin));
  delete twin;
  list.SetVersionInfo(plainPluginGuid, 3, 41, 7);
  EXPECT_EQ(list.GetChannelType(plainPluginGuid).versionInfo[2], 7);
  list.SetVersionInfo(absentPluginGuid, 9, 9, 9);  // no entry, no effect
  EXPECT_EQ(list.GetItem(1), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
}

// A channel.lst with one entry at position 0: `type` in the file at `path`.
std::string EntryList(const GUID& type, const std::string& path, const std::string& dir) {
  // Differs from OneEntryList in taking the type and fixing the position at 0.
  return Block("CLCC", Int32(1)) + Block("CHIX", Int32(0)) + Block("CHTY", TypeRecord(type, "T")) +
         Block("CHFN", path + std::string(1, '\0')) + InstallDirBlock(dir);
}

TEST_F(ChannelCatalogue, EntryNamingAnotherTypesLibraryIsRefusedAndDropped) {
  // The catalogue says the parent type lives in the plain plug-in's file. Instances of the
  // plain class must never be handed out as parent channels.
  StageComponents();
  Stage({PluginFile(plainPluginGuid), PluginFile(parentPluginGuid)});
  const std::string plainPath = ChannelPath(PluginFile(plainPluginGuid));
  folder.write("channel.lst", EntryList(parentPluginGuid, plainPath, InstallDir()));
  EngineInterface& first = Start();
  ASSERT_NE(Catalogue().GetItem(parentPluginGuid), nullptr);
  capture.messages.clear();
  // The library's own type is compared with the entry when an instance is made. A mismatch drops
  // the entry and returns null, so the second call finds no entry at all.
  EXPECT_EQ(first.InitChannelFromType(parentPluginGuid, nullptr, false), nullptr);
  EXPECT_TRUE(capture.Contains(errorMessageType,
      "Engine::InitChannelFromType: The library holds another channel type than its catalogue "
      "entry, entry dropped:  " + plainPath));
  EXPECT_EQ(Catalogue().GetItem(parentPluginGuid), nullptr);
  EXPECT_EQ(first.InitChannelFromType(parentPluginGuid, nullptr, false), nullptr);

  // The entry is not written back, so the next scan finds both types in their own files.
  Stop();
  // A fresh scan now places each type with its own library.
  EngineInterface& second = Start();
  Zyl_Channel* parent = second.InitChannelFromType(parentPluginGuid, nullptr, false);
  ASSERT_NE(parent, nullptr);
  EXPECT_TRUE(IsEqualGuid(parent->GetChannelType().guid, parentPluginGuid));
  Zyl_Channel* plain = second.InitChannelFromType(plainPluginGuid, nullptr, false);
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(IsEqualGuid(plain->GetChannelType().guid, plainPluginGuid));
  delete parent;
  delete plain;
}

// A verified entry is checked again too. Pointing its file name at another type's library after
// verification gets one refusal report and drops the entry.
TEST_F(ChannelCatalogue, VerifiedEntryWhoseLibraryHoldsAnotherTypeIsRefusedToo) {
  StageComponents();
  Stage({PluginFile(plainPluginGuid), PluginFile(parentPluginGuid)});
  EngineInterface& started = Start();
  ChannelListItem* parent = Catalogue().GetItem(parentPluginGuid);
  ASSERT_NE(parent, nullptr);
  ASSERT_TRUE(parent->typeVerified);
  parent->fileName.SetString(ChannelPath(PluginFile(plainPluginGuid)).c_str());
  capture.messages.clear();
  EXPECT_EQ(started.InitChannelFromType(parentPluginGuid, nullptr, false), nullptr);
  EXPECT_EQ(capture.CountStartingWith("Engine::InitChannelFromType: The library holds"), 1);
  EXPECT_EQ(Catalogue().GetItem(parentPluginGuid), nullptr);
}

TEST_F(ChannelCatalogue, EntriesOutsideThePluginFoldersAreDroppedUnloaded) {
  // A copy of the plain plug-in outside the channels folder: the catalogue must never make
  // the engine load it (its initialisers would run).
  StageComponents();
  const std::string outside = CopyPlainPluginOutside();
  const std::string file = PluginFile(plainPluginGuid);
  // Four spellings of the same outside file: absolute, relative to the install directory, through
  // channels and .., and lower case with forward slashes. Each is reported with the path exactly
  // as written.
  const std::string paths[] = {
      outside,
      "elsewhere\\" + file,
      InstallDir() + "\\channels\\..\\elsewhere\\" + file,
      Lower(InstallDir()) + "/channels/../elsewhere/" + file,
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    folder.write("channel.lst", EntryList(plainPluginGuid, path, InstallDir()));
    capture.messages.clear();
    EngineInterface& started = Start();
    EXPECT_TRUE(capture.Contains(errorMessageType,
        "ChannelList::LoadChannelList: Entry outside the channels folder dropped:  " + path));
    EXPECT_EQ(Catalogue().GetItem(plainPluginGuid), nullptr);
    EXPECT_EQ(started.InitChannelFromType(plainPluginGuid, nullptr, false), nullptr);
    Stop();
  }
  // Across all four starts the plain plug-in's load line never appears in the log, so no spelling
  // made the engine load the outside copy.
  EXPECT_EQ(LogCount("Test Plain load"), 0);
}

// GetDLLType on an outside path gives the null GUID. An entry added directly with that path is
// refused at instance time and marked not on disk, and its library is never loaded.
TEST_F(ChannelCatalogue, TypesAndInstancesNeverComeFromOutsideThePluginFolders) {
  StageComponents();
  const std::string path = CopyPlainPluginOutside();
  EngineInterface& started = Start();
  EXPECT_TRUE(IsNullGuid(started.extension->GetDLLType(path.c_str()).guid));
  // An entry that came in some other way: instances load by bare name only.
  auto* item = new ChannelListItem;
  item->type.guid = plainPluginGuid;
  item->fileName.SetString(path.c_str());
  item->onDisk = true;
  ASSERT_TRUE(Catalogue().AddItem(item));
  EXPECT_EQ(started.InitChannelFromType(plainPluginGuid, nullptr, false), nullptr);
  EXPECT_FALSE(item->onDisk);
  EXPECT_EQ(LogCount("Test Plain load"), 0);
}

// The third argument also admits the 3rd folder. Matching ignores case, accepts either slash and
// repeated slashes, and resolves relative and drive-less rooted paths against the install
// directory. It refuses the folder itself, any . or .. component, drive-relative paths, other
// drives, bare names, empty paths and null.
TEST(PluginFolders, OnlyTheChannelsAndThirdPartyFoldersOfTheInstallDirectory) {
  const char* install = "Z:\\Games\\Kelvane";
  const struct {
    const char* path;
    bool inChannels;
    bool inEither;
  } cases[] = {
      {"Z:\\Games\\Kelvane\\channels\\A.dll", true, true},
      {"z:/games//KELVANE/Channels/sub/A.dll", true, true},
      {"channels\\A.dll", true, true},
      {"\\Games\\Kelvane\\channels\\A.dll", true, true},
      {"Z:\\Games\\Kelvane\\3rd\\B.dll", false, true},
      {"3rd\\B.dll", false, true},
      {"Z:\\Games\\Kelvane\\A.dll", false, false},
      {"Z:\\Games\\Kelvane\\channels", false, false},
      {"Z:\\Games\\Kelvane\\channels\\", false, false},
      {"Z:\\Games\\KelvaneOld\\channels\\A.dll", false, false},
      {"Z:\\Games\\Kelvane\\channels\\..\\A.dll", false, false},
      {"Z:\\Games\\Kelvane\\channels\\.\\A.dll", false, false},
      {"channels\\..\\..\\other\\A.dll", false, false},
      {"Z:channels\\A.dll", false, false},
      {"C:\\Games\\Kelvane\\channels\\A.dll", false, false},
      {"Z:\\tmp\\A.dll", false, false},
      {"A.dll", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInPluginFolders(c.path, install, false), c.inChannels) << c.path;
    EXPECT_EQ(IsInPluginFolders(c.path, install, true), c.inEither) << c.path;
  }
  EXPECT_FALSE(IsInPluginFolders(nullptr, install, true));
  // A .. inside the install directory itself does not cause a refusal when the path starts with
  // that same text.
  EXPECT_TRUE(IsInPluginFolders("Z:\\a\\..\\b\\channels\\A.dll", "Z:\\a\\..\\b\\", false));
}

// Only uppercase hex digits count; lowercase and other letters give 0. 'B' at power 1 is 11 × 16 =
// 176, and 'F' at power 2 is 15 × 256 = 3840.
TEST(Char2Hex, DigitsTimesPowersOfSixteen) {
  ChannelList list(nullptr);
  const struct {
    char c;
    int power;
    uint32_t value;
  } cases[] = {{'B', 1, 176}, {'b', 1, 0}, {'0', 3, 0}, {'9', 0, 9}, {'F', 2, 3840}, {'A', 0, 10}, {'G', 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(list.Char2Hex(c.c, c.power), c.value) << c.c << c.power;
}

}  // namespace
