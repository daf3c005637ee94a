// An engine of the tool's own over a channels folder: a scratch install directory holding
// a link to the folder, so that the catalogue and error log it writes stay out of the
// folder; removed with the object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless_window.h"
#include "runtime/engine_control.h"

class EngineInterface;

class PrivateEngine {
 public:
  explicit PrivateEngine(const std::string& channelsFolder);  // host path
  ~PrivateEngine();
  PrivateEngine(const PrivateEngine&) = delete;
  PrivateEngine& operator=(const PrivateEngine&) = delete;

  // The started engine, or null when it could not start.
  EngineInterface* Engine() const { return engine_; }

 private:
  std::filesystem::path scratch_;
  // The engine is stopped before its window goes.
  std::unique_ptr<platform::HeadlessWindow> window_;
  std::unique_ptr<EngineControl> control_;
  EngineInterface* engine_ = nullptr;
};
