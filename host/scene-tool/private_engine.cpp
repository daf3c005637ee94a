// The scene tool's private engine.
#include "private_engine.h"

#include <unistd.h>

#include "platform/paths.h"

// Each failure along the way is tolerated. If mkdtemp fails, scratch_ stays empty and nothing else
// is made, so Engine() stays null. Errors from absolute, the link and the folder land in error and
// are ignored.
PrivateEngine::PrivateEngine(const std::string& channelsFolder) {
  char pattern[] = "/tmp/kelvane-scene-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  scratch_ = pattern;
  std::error_code error;
  std::filesystem::create_directory_symlink(std::filesystem::absolute(channelsFolder, error),
                                            scratch_ / "channels", error);
  std::filesystem::create_directory(scratch_ / "3rd", error);
  window_ = std::make_unique<platform::HeadlessWindow>(64, 64);
  control_ = std::make_unique<EngineControl>();
  control_->SetInstallDir(platform::toEnginePath(scratch_.string()).c_str());
  control_->SetKelvaneRegKey("Software\\Kelvane\\SceneTool");
  if (control_->InitEngine(nullptr, "kelvane-scene", window_.get())) {
    engine_ = control_->GetEngineInterface();
  }
}

PrivateEngine::~PrivateEngine() {
  // Resetting control_ first stops the engine before its window goes. remove_all removes the
  // "channels" symlink itself without following it, so the channels folder keeps its files.
  control_.reset();
  window_.reset();
  if (scratch_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(scratch_, error);
}
