// The demo from a fresh installation: a folder holding only the player, the core, the
// platform libraries, the file components and the graphics device (which the player opens
// before it reads a project). The project file carries every other library the demo uses
// and installs them; the engine's catalogue, built when the engine starts, learns of them
// only at the next start, so the first run cannot load the start group and the second draws.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "carried_libraries.h"
#include "demo_fixture.h"
#include "engine_session.h"
#include "golden.h"
#include "runtime/engine_control.h"

namespace {

namespace fs = std::filesystem;

const char* const deviceFile = "6A2E4C96-0D3F-4B17-9F60-8A9B0C1D2E54.dll";
const char* const deviceBaseFile = "73C8E640-D7EB-45B1-B90A-28495061723E.dll";

class DemoInstallTest : public DemoTest {
 protected:
  DemoInstallTest() {
    const fs::path stage = KELVANE_STAGE_DIR;
    fs::create_directories(fresh / "channels");
    fs::create_directories(fresh / "3rd");
    fs::copy_file(stage / "kelvane-player", fresh / "kelvane-player");
    for (const fs::directory_entry& entry : fs::directory_iterator(stage)) {
      if (entry.path().extension() == ".so") fs::copy_file(entry.path(), fresh / entry.path().filename());
    }
    for (const char* file : {"Tagvault.dll", "4BB7D53F-C6DA-44A0-A8F9-173EA5B6C72D.dll", "Roster.dll",
                             deviceFile, deviceBaseFile}) {
      fs::copy_file(stage / "channels" / file, fresh / "channels" / file);
    }
    // The project away from the stage, as a user receives it.
    fs::create_directories(project);
    for (const fs::directory_entry& entry : fs::directory_iterator(demoFolder)) {
      fs::copy_file(entry.path(), project / entry.path().filename());
    }
  }

  // The first 60 frames of the walk in the player of the fresh installation.
  PlayerResult RunFresh(const std::string& shot, const std::string& tag) {
    return Wait(SpawnProgram({(fresh / "kelvane-player").string(), "--headless", "--frames", "60",
                              "--fixed-fps", "30", "--replay-input", demoWalk, "--screenshot", shot,
                              (project / "demo.kvn").string()},
                             tag),
                tag);
  }

  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  static kelvane::test::Image Read(const fs::path& png) {
    kelvane::test::Image image;
    std::string error;
    EXPECT_TRUE(kelvane::test::readPng(png.string(), &image, &error)) << error;
    return image;
  }

  const fs::path fresh = folder.path() / "fresh";
  const fs::path project = folder.path() / "project";
};

TEST_F(DemoInstallTest, FreshInstallationGetsTheCarriedLibrariesAndTheNextStartDrawsTheStagedFrame) {
  std::vector<CarriedLibrary> carried;
  std::string error;
  ASSERT_TRUE(ReadCarriedLibraries((project / "demo.kvn").string(), &carried, &error)) << error;
  // The fourteen plug-ins, fifteen components and the demo's four channel libraries.
  EXPECT_EQ(carried.size(), 33u);
  ASSERT_EQ(LibrariesToInstall(carried, fresh.string()).size(), carried.size() - 2);

  // The first run installs them while it loads the project; the engine catalogues its
  // channels folder when it starts, so the player starts it again and loads the project once
  // more, and the first run already draws.
  const PlayerResult first = RunFresh((folder.path() / "first.png").string(), "first");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find("starting the engine again"), std::string::npos) << first.err;
  // Every carried library is now installed, byte for byte as staged.
  for (const CarriedLibrary& library : carried) {
    EXPECT_EQ(library.folder, "channels") << library.name;
    EXPECT_EQ(Bytes(fresh / "channels" / library.name), library.data) << library.name;
    EXPECT_EQ(Bytes(fs::path(KELVANE_STAGE_DIR) / "channels" / library.name), library.data) << library.name;
  }
  // The loader reported each library the installation lacked, and not the device it had.
  EXPECT_EQ(Count(ErrorLog(fresh), "Channel not found :"), carried.size() - 2) << ErrorLog(fresh);

  // The next start finds nothing to install and draws what the first run drew.
  const PlayerResult second = RunFresh((folder.path() / "second.png").string(), "second");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.err.find("starting the engine again"), std::string::npos) << second.err;
  EXPECT_EQ(Count(ErrorLog(fresh), "Channel not found :"), carried.size() - 2);
  EXPECT_EQ(Count(ErrorLog(fresh), "Crc error"), 0u);
  const PlayerResult staged =
      Run({"--frames", "60", "--fixed-fps", "30", "--replay-input", demoWalk, "--screenshot",
           (folder.path() / "staged.png").string(), demoFolder + "/demo.kvn"},
          "staged");
  ASSERT_EQ(staged.exitCode, 0) << staged.err;
  const kelvane::test::Image expected = Read(folder.path() / "staged.png");
  for (const char* run : {"first.png", "second.png"}) {
    SCOPED_TRACE(run);
    const kelvane::test::Image drawn = Read(folder.path() / run);
    EXPECT_EQ(drawn.width, expected.width);
    EXPECT_EQ(drawn.height, expected.height);
    EXPECT_TRUE(drawn.pixels == expected.pixels);
  }
}

}  // namespace
