// Fuzz target: a project file read by the engine's project loader in an install directory
// of its own, with the file loader, saver, directory lister and file translator; what a run
// installs is removed before the next one.
#include <cstddef>
#include <cstdint>

#include "fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzEngine* engine = new fuzz::FuzzEngine(
      "project_file", {"Tagvault.dll", "Roster.dll", "4BB7D53F-C6DA-44A0-A8F9-173EA5B6C72D.dll",
       "2F8B6D14-3C9A-4E57-A1D0-7B6E5C4F3A29.dll"});
  static const std::filesystem::path project = engine->install / "project" / "fuzz.kvn";
  static const std::string path = [] {
    std::filesystem::create_directories(project.parent_path());
    return platform::toEnginePath(project.string());
  }();
  fuzz::WriteFile(project, data, size);
  engine->engine->extension->InitializeKVNFile(path.c_str());
  engine->engine->extension->SetIfKeepRunningApplication(false);
  engine->Tidy();
  return 0;
}
