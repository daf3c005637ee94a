// Writes that fail: channel.lst saved through a failing write keeps the previous list; an
// install directory where nothing can be written (every file write refused, error.log a
// folder) still starts, refuses installs with the update result, and loses no file; library
// names that try to leave their folder are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "project_test_support.h"
#include "runtime/channel_list.h"
#include "runtime/project_loader.h"

namespace {

const std::string plainFile = PluginFile(plainPluginGuid);

// Every whole-file write fails at `step` while the scope lasts.
class FailingWrites {
 public:
  explicit FailingWrites(platform::WriteStep step) { platform::failWholeFileWritesAt(step); }
  ~FailingWrites() { platform::failWholeFileWritesAt(platform::WriteStep::none); }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;
};

constexpr platform::WriteStep failingSteps[] = {platform::WriteStep::create,
                                                platform::WriteStep::write,
                                                platform::WriteStep::flush,
                                                platform::WriteStep::rename};

class WriteFaults : public ProjectTest {
 protected:
  std::string Read(const std::string& relative) const { return ReadBytes(HostPath(relative)); }
};

TEST_F(WriteFaults, FailedCatalogueSaveKeepsThePreviousList) {
  StartEngine();
  Stop();  // writes channel.lst
  const std::string previous = Read("channel.lst");
  ASSERT_FALSE(previous.empty());
  for (platform::WriteStep step : failingSteps) {
    SCOPED_TRACE(static_cast<int>(step));
    StartEngine();
    // A new entry makes the list that would be written differ from the one on disk.
    ChannelListItem* plain = Catalogue().GetItem(plainPluginGuid);
    ASSERT_NE(plain, nullptr);
    plain->fileName.SetString((InstallDir() + "\\channels\\other.dll").c_str());
    {
      FailingWrites failing(step);
      EXPECT_FALSE(Catalogue().SaveChannelList());
      Stop();  // the shutdown save fails the same way
    }
    EXPECT_EQ(Read("channel.lst"), previous);
  }
  // And the list that was kept still loads.
  EngineInterface& started = StartEngine();
  Zyl_Channel* channel = started.InitChannelFromType(plainPluginGuid, nullptr, false);
  EXPECT_NE(channel, nullptr);
  delete channel;
}

TEST_F(WriteFaults, UnwritableInstallDirectoryStartsAndInstallsNothing) {
  StartEngine();
  Stop();
  const std::string list = Read("channel.lst");
  const std::string library = Read("channels/" + plainFile);
  std::filesystem::create_directories(HostPath("error.log"));  // no file can be opened there
  {
    FailingWrites failing(platform::WriteStep::create);
    EngineInterface& started = StartEngine(true);
    started.messageBox("logged nowhere");
    // The project carries a library that differs from the installed one.
    platform::failWholeFileWritesAt(platform::WriteStep::none);
    WriteProject("p.kvn", "s.cgr", {{.crc = 1, .name = plainFile.c_str(), .library = "new bytes"}},
                 {{.localName = "absent.dll", .name = "absent.dll", .library = "support"}});
    platform::failWholeFileWritesAt(platform::WriteStep::create);
    EXPECT_EQ(Load("p.kvn"), ProjectLoader::needsUpdate);
    Stop();
  }
  EXPECT_EQ(Read("channel.lst"), list);
  EXPECT_EQ(Read("channels/" + plainFile), library);
  EXPECT_FALSE(std::filesystem::exists(HostPath("3rd/absent.dll")));
  EXPECT_TRUE(std::filesystem::is_directory(HostPath("error.log")));
}

TEST_F(WriteFaults, LibraryNamesLeavingTheirFolderAreRefused) {
  StartEngine();
  const std::string library = Read("channels/" + plainFile);
  for (const char* name : {"\\evil.dll", "/evil.dll", "C:\\evil.dll", "Z:\\evil.dll",
                           "..\\..\\evil.dll", "../evil.dll", "a\\..\\..\\evil.dll",
                           "..\\channels\\evil.dll", ".", "evil.dll\\", "\\\\server\\evil.dll"}) {
    SCOPED_TRACE(name);
    WriteProject("p.kvn", "s.cgr", {{.crc = 1, .name = name, .library = "evil"}});
    EXPECT_EQ(Load("p.kvn"), ProjectLoader::needsUpdate);
    WriteProject("s.kvn", "s.cgr", {}, {{.localName = "a.dll", .name = name, .library = "evil"}});
    EXPECT_EQ(Load("s.kvn"), ProjectLoader::needsUpdate);
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(Read("channels/" + plainFile), library);
}

}  // namespace
