// The engine as the player drives it: the core loaded from the install directory by its
// plain export, started on the player's window, a project loaded, frames cleared, evaluated
// and presented, window messages handed on, and the engine's messages collected.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input_script.h"
#include "platform/modules.h"
#include "platform/window.h"

class EngineControl;
class Hux_DX8_DirectGraphicsChannel;
class PlayerMessageSink;
struct IDirect3DSurface8;

struct EngineMessage {
  int type = 0;  // the engine's message type (1 error, 6 user error, ...)
  std::string text;
};

// One channel's share of the evaluated frames, from the engine's call tracking.
struct ChannelTime {
  std::string name;      // "group file : channel name"
  double milliseconds = 0;
  int frames = 0;        // frames in which it was asked for
};

class EngineSession {
 public:
  EngineSession();
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Loads libCorelith.so from `installDir` (host path) and starts the engine on `window`;
  // false with the reason in `error`.
  bool Start(const std::string& installDir, platform::Window* window, std::string* error);

  // EngineControl::LoadProject for the project at `projectPath` (host path; "" lets the
  // engine ask for one). The engine's messages shown during the load are in LastMessages.
  int LoadProject(const std::string& projectPath);
  const std::vector<EngineMessage>& LastMessages() const;

  // One frame: clear, EngineLoop, present.
  void Frame();
  void Deliver(const RecordedMessage& message);
  bool KeepRunningApplication();

  // The last presented frame, X8R8G8B8 top row first; false when there is none.
  bool CaptureFrame(std::vector<uint32_t>* pixels, int* width, int* height);

  // Host paths of the files the running project was read from: the project file and the
  // group files of every loaded group.
  std::vector<std::string> SourceFiles() const;

  // Call tracking for --stats: switched on, then read after each frame.
  void TrackChannelCalls(bool track);
  void CollectChannelTimes(uint32_t frameEndTick);
  std::vector<ChannelTime> ChannelTimes() const;

 private:
  platform::ModuleHandle core_ = nullptr;
  EngineControl* control_ = nullptr;
  std::unique_ptr<PlayerMessageSink> sink_;
  Hux_DX8_DirectGraphicsChannel* device_ = nullptr;
  platform::Window* window_ = nullptr;
  IDirect3DSurface8* capture_ = nullptr;
  int captureWidth_ = 0;
  int captureHeight_ = 0;
  std::string projectPath_;
  std::vector<ChannelTime> channelTimes_;
  std::map<const void*, uint32_t> lastCallTicks_;  // channel -> its last calling time
};

// Exit codes of the player for each LoadProject result (0 for a loaded project).
int ExitCodeForLoadResult(int result);
// The one-line message for a LoadProject result.
std::string LoadResultMessage(int result, const std::string& projectPath);
// One line per plug-in library that failed to load ("NAME: loader reason"), found in the
// engine's messages.
std::vector<std::string> FailedPlugins(const std::vector<EngineMessage>& messages);
// For each channel type a failed group load names (by GUID), why its library is missing:
// no such file in the channels folder of `installDir` (host path), or the loader's reason.
std::vector<std::string> ExplainMissingTypes(const std::vector<EngineMessage>& messages,
                                             const std::string& installDir);
