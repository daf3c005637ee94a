// The demo project's tests run the staged player with the engine's messages written to the
// error log of the install directory it is given.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "player_fixture.h"

inline const std::string demoFolder = KELVANE_STAGE_DIR "/examples/demo";
inline const std::string demoWalk = KELVANE_SOURCE_DIR "/examples/demo/walk.input";

class DemoTest : public PlayerTest {
 protected:
  DemoTest() {
    std::ofstream(folder.path() / "registry", std::ios::app)
        << "[Software\\\\Kelvane\\\\Player]\n\"WriteErrorLog\"=string:\"Yes\"\n";
  }

  // The demo's walk in the staged player: every frame to `frames`, the last to `shot`.
  PlayerResult Walk(const std::string& frames, const std::string& shot, const std::string& tag) {
    return Run({"--frames", "240", "--fixed-fps", "30", "--replay-input", demoWalk,
                "--write-frames", frames, "--screenshot", shot, demoFolder + "/demo.kvn"},
               tag);
  }

  // The error log of an install directory (the test's own by default).
  std::string ErrorLog(const std::filesystem::path& installDir = {}) const {
    std::ifstream in((installDir.empty() ? install : installDir) / "error.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};
