// An engine started over a private install directory for the fuzz targets: its channels
// folder holds copies of the named staged libraries (so that files the engine writes there
// never reach the staged tree), its registry is private, messages are dropped.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/headless_window.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "runtime/engine_control.h"
#include "runtime/engine_interface.h"
#include "runtime/engine_interface_ext.h"
#include "runtime/messages.h"

namespace fuzz {

// Messages are part of every damaged input; they are dropped, not printed.
class Silence : public DebugOutPut {
 public:
  void ShowDebugMessage(DebugMessage*) override {}
};

inline void WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

class FuzzEngine {
 public:
  // `libraries`: file names in the staged channels folder to copy into the install's. The
  // install directory is named after the target, so that files naming it (channel.lst)
  // stay valid inputs from run to run.
  FuzzEngine(const char* target, std::initializer_list<const char*> libraries) {
    install = std::filesystem::path("/tmp") / (std::string("kelvane-fuzz-") + target);
    std::filesystem::remove_all(install);
    std::filesystem::create_directories(install / "channels");
    std::filesystem::create_directories(install / "3rd");
    for (const char* library : libraries) {
      std::filesystem::copy_file(std::filesystem::path(KELVANE_STAGE_DIR) / "channels" / library,
                                 install / "channels" / library);
      originals.push_back(library);
    }
    // Reports on, so that the texts of every finding are built too (the sink drops them). Key
    // paths escape their backslashes in the store's text.
    const std::string registry = "[Software\\\\Kelvane\\\\Fuzz]\n\"WriteErrorLog\"=string:\"Yes\"\n";
    WriteFile(install / "registry", registry.data(), registry.size());
    setenv("KELVANE_REGISTRY", (install / "registry").c_str(), 1);
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest&) {});
    control.SetInstallDir(platform::toEnginePath(install.string()).c_str());
    control.SetKelvaneRegKey("Software\\Kelvane\\Fuzz");
    if (!control.InitEngine(nullptr, "fuzz", &window)) std::abort();
    engine = control.GetEngineInterface();
    if (engine == nullptr) std::abort();
    debugOutPut = &silence;  // after the engine installed its own sink
    std::atexit([] { std::filesystem::remove_all(cleanup); });
    cleanup = install;
  }

  // Removes what a run wrote into the install directory and puts back a copied library
  // that a run replaced.
  void Tidy() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(install / "channels", ignored)) {
      bool original = false;
      for (const std::string& name : originals) original |= entry.path().filename() == name;
      if (!original) std::filesystem::remove_all(entry.path(), ignored);
    }
    for (const std::string& name : originals) {
      const auto staged = std::filesystem::path(KELVANE_STAGE_DIR) / "channels" / name;
      const auto copy = install / "channels" / name;
      if (std::filesystem::file_size(copy, ignored) != std::filesystem::file_size(staged, ignored)) {
        // Replaced, never rewritten in place: the engine may have the library mapped.
        const auto fresh = install / "restored.tmp";
        std::filesystem::copy_file(staged, fresh, std::filesystem::copy_options::overwrite_existing,
                                   ignored);
        std::filesystem::rename(fresh, copy, ignored);
      }
    }
    std::filesystem::remove_all(install / "3rd", ignored);
    std::filesystem::create_directories(install / "3rd", ignored);
  }

  std::filesystem::path install;
  std::vector<std::string> originals;
  platform::HeadlessWindow window{32, 24};
  EngineControl control;
  EngineInterface* engine = nullptr;
  Silence silence;
  static inline std::filesystem::path cleanup;
};

}  // namespace fuzz
