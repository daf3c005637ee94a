// The player's engine: core loading, start, project, frames and message collection.
#include "engine_session.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "graph/channel_internal.h"
#include "graph/zyl_channel.h"
#include "graph/zyl_channel_group.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "platform/paths.h"
#include "runtime/engine_control.h"
#include "runtime/engine_interface.h"
#include "runtime/engine_interface_ext.h"
#include "runtime/messages.h"
#include "sdk/type_guids.h"

// Sits in front of the engine's own sink (the error log): keeps the messages of the
// current step for the player's report and hands every message on unchanged.
class PlayerMessageSink : public DebugOutPut {
 public:
  // next_ is the sink that was in debugOutPut when this one was made. It is called through but not
  // deleted here.
  explicit PlayerMessageSink(DebugOutPut* next) : next_(next) {}
  void ShowDebugMessage(DebugMessage* message) override {
    const char* text = message->GetDebugMessage();
    // A null text is stored as "", so every message is kept whatever its text.
    messages.push_back(EngineMessage{message->GetMessageType(), text ? text : ""});
    if (next_ != nullptr) next_->ShowDebugMessage(message);
  }
  void SetUseDebug(bool use) override {
    DebugOutPut::SetUseDebug(use);
    if (next_ != nullptr) next_->SetUseDebug(use);
  }
  // Lets the destructor put the previous sink back into the global before the engine is deleted.
  DebugOutPut* next() const { return next_; }

  // Cleared only by LoadProject, so messages from later frames keep adding to it.
  std::vector<EngineMessage> messages;

 private:
  DebugOutPut* next_;
};

namespace {

const char* const playerRegistryKey = "Software\\Kelvane\\Player";
// Opaque black in ARGB order.
constexpr D3DCOLOR clearColour = 0xFF000000;

// Errors are ignored. lexically_normal drops "." and resolves ".." textually, so "a/./b/../c"
// becomes the current directory joined with "a/c".
std::string Absolute(const std::string& hostPath) {
  std::error_code ignored;
  return std::filesystem::absolute(hostPath, ignored).lexically_normal().string();
}

}  // namespace

EngineSession::EngineSession() = default;

// The order matters. The capture surface is released, the global sink is restored to the engine's
// own, the control is deleted, our sink is destroyed, and the core module is freed last, after
// everything obtained through it.
EngineSession::~EngineSession() {
  if (capture_ != nullptr) capture_->Release();
  if (control_ != nullptr) {
    // The engine deletes its own sink and clears the global; ours goes first.
    if (sink_ && debugOutPut == sink_.get()) debugOutPut = sink_->next();
    delete control_;
  }
  sink_.reset();
  if (core_ != nullptr) platform::freeModule(core_);
}

// The steps run in order: load the core, look up its export, create the control, start the engine,
// install our sink and find the graphics device. Each failure returns false and leaves what was
// built for the destructor.
bool EngineSession::Start(const std::string& installDir, platform::Window* window,
                          std::string* error) {
  window_ = window;
  const std::string folder = Absolute(installDir);
  const std::string corePath = (std::filesystem::path(folder) / "libCorelith.so").string();
  core_ = platform::loadModule(platform::toEnginePath(corePath));
  if (core_ == nullptr) {
    *error = "cannot load the engine core " + corePath + ": " + platform::lastModuleErrorText();
    return false;
  }
  auto create = reinterpret_cast<EngineControl* (*)()>(
      platform::moduleSymbol(core_, "GetEngineControlInstance"));
  if (create == nullptr) {
    *error = corePath + " has no GetEngineControlInstance export";
    return false;
  }
  control_ = create();
  if (control_ == nullptr) {
    *error = "the engine core could not create its engine control";
    return false;
  }
  control_->SetInstallDir(platform::toEnginePath(folder).c_str());
  control_->SetKelvaneRegKey(playerRegistryKey);
  if (!control_->InitEngine(nullptr, "kelvane-player", window)) {
    *error = "the engine could not start in " + folder +
             " (is it an installation with a channels folder?)";
    return false;
  }
  // Installed only after InitEngine, so messages shown during the start go only to the engine's
  // sink.
  sink_ = std::make_unique<PlayerMessageSink>(debugOutPut);
  debugOutPut = sink_.get();
  EngineInterface* engine = control_->GetEngineInterface();
  Zyl_Channel* unique = engine->GetUniqueChannel(directGraphicsGuid, nullptr);
  // The device is accepted only when the channel's own type GUID equals directGraphicsGuid
  // exactly.
  if (unique != nullptr && IsEqualGuid(unique->CachedChannelType().guid, directGraphicsGuid)) {
    device_ = static_cast<Hux_DX8_DirectGraphicsChannel*>(unique);
  }
  if (device_ == nullptr || device_->GetDirect3dDevice() == nullptr) {
    *error = "the graphics device channel could not be created (" +
             std::string(KELVANE_DEVICE_FILE) + " in the channels folder)";
    return false;
  }
  return true;
}

// Requires a successful Start, because sink_ and control_ are used unchecked. Messages are cleared
// first, so LastMessages holds only this load's messages. An empty path passes an empty command
// line.
int EngineSession::LoadProject(const std::string& projectPath) {
  sink_->messages.clear();
  projectPath_ = projectPath.empty() ? std::string() : Absolute(projectPath);
  control_->SetCommandLine(projectPath_.empty() ? "" : platform::toEnginePath(projectPath_).c_str());
  return control_->LoadProject();
}

const std::vector<EngineMessage>& EngineSession::LastMessages() const { return sink_->messages; }

// The Direct3D device is fetched again after EngineLoop rather than reused. A null device skips
// only the clear or only the present.
void EngineSession::Frame() {
  IDirect3DDevice8* d3d = device_->GetDirect3dDevice();
  if (d3d != nullptr) d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
  control_->EngineLoop();
  d3d = device_->GetDirect3dDevice();
  if (d3d != nullptr) d3d->Present(nullptr, nullptr, nullptr, nullptr);
}

void EngineSession::Deliver(const RecordedMessage& message) {
  control_->ProcessWindowMessage(message.message, message.wParam, message.lParam);
}

bool EngineSession::KeepRunningApplication() { return control_->GetIfKeepRunningApplication(); }

// The capture surface is kept between calls and recreated only when the size changes. The back
// buffer size falls back to the window's client size.
bool EngineSession::CaptureFrame(std::vector<uint32_t>* pixels, int* width, int* height) {
  IDirect3DDevice8* d3d = device_->GetDirect3dDevice();
  if (d3d == nullptr) return false;
  // A windowed device has no back buffer size of its own: it draws at the window's size.
  int w = device_->GetBackBufferWidth();
  int h = device_->GetBackBufferHeight();
  if (w <= 0 || h <= 0) {
    w = window_->clientWidth();
    h = window_->clientHeight();
  }
  if (w <= 0 || h <= 0) return false;
  if (capture_ == nullptr || captureWidth_ != w || captureHeight_ != h) {
    if (capture_ != nullptr) capture_->Release();
    capture_ = nullptr;
    if (FAILED(d3d->CreateImageSurface(w, h, D3DFMT_A8R8G8B8, &capture_))) return false;
    captureWidth_ = w;
    captureHeight_ = h;
  }
  D3DLOCKED_RECT locked{};
  // GetFrontBuffer copies the presented image into the capture surface before it is locked for
  // reading.
  if (FAILED(d3d->GetFrontBuffer(capture_)) || FAILED(capture_->LockRect(&locked, nullptr, 0))) {
    return false;
  }
  pixels->resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by Pitch, which may be wider than w * 4 bytes.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(locked.pBits) +
                                                        static_cast<size_t>(y) * locked.Pitch);
    // The top byte is cleared, so each pixel is X8R8G8B8 with 0 in place of alpha.
    for (int x = 0; x < w; ++x) (*pixels)[static_cast<size_t>(y) * w + x] = row[x] & 0x00FFFFFFu;
  }
  capture_->UnlockRect();
  *width = w;
  *height = h;
  return true;
}

// The project path comes first, then each group file name resolved to a host path. Empty names,
// names that do not resolve and duplicates are skipped.
std::vector<std::string> EngineSession::SourceFiles() const {
  std::vector<std::string> files;
  if (!projectPath_.empty()) files.push_back(projectPath_);
  EngineInterface* engine = control_->GetEngineInterface();
  for (int i = 0; engine != nullptr && i < engine->GetChannelGroupCount(); ++i) {
    Zyl_ChannelGroup* group = engine->GetChannelGroup(i);
    const char* name = group != nullptr ? group->GetChannelGroupFileName() : nullptr;
    if (name == nullptr || name[0] == '\0') continue;
    std::optional<std::string> host = platform::resolveHostPath(name);
    if (host && std::find(files.begin(), files.end(), *host) == files.end()) files.push_back(*host);
  }
  return files;
}

void EngineSession::TrackChannelCalls(bool track) {
  control_->GetEngineInterface()->extension->SetIfTrackChannelCalling(track);
}

// lastCallTicks_ is keyed by channel pointer and persists across frames. Only channels whose tick
// changed are counted for this frame.
void EngineSession::CollectChannelTimes(uint32_t frameEndTick) {
  // A channel's calling time is the tick of its last request in the frame. Ordered by
  // those ticks, the time up to the next request (or the frame's end) is its share.
  struct Call {
    uint32_t tick;
    std::string name;
  };
  std::vector<Call> calls;
  EngineInterface* engine = control_->GetEngineInterface();
  for (int g = 0; g < engine->GetChannelGroupCount(); ++g) {
    Zyl_ChannelGroup* group = engine->GetChannelGroup(g);
    if (group == nullptr) continue;
    // The group file's name without its folder (engine paths use '\\').
    std::string prefix = group->GetChannelGroupFileName() ? group->GetChannelGroupFileName() : "";
    // When there is no separator, npos + 1 wraps to 0 and the whole name is kept.
    prefix = prefix.substr(prefix.find_last_of("\\/") + 1);
    for (int c = 0; c < group->GetChannelCount(); ++c) {
      Zyl_Channel* channel = group->GetChannel(c);
      if (channel == nullptr) continue;
      const auto tick = static_cast<uint32_t>(channelInternal.GetChannelGetChildTime(channel));
      // Asked for in this frame: its calling time moved since the previous frame.
      auto [entry, added] = lastCallTicks_.try_emplace(channel, tick);
      if (!added && entry->second == tick) continue;
      entry->second = tick;
      calls.push_back(Call{tick, prefix + " : " + channel->GetChannelName()});
    }
  }
  std::sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) { return a.tick < b.tick; });
  for (size_t i = 0; i < calls.size(); ++i) {
    // Each share runs to the next call's tick, and the last share runs to frameEndTick. For
    // example, calls at 100, 104 and 110 with the frame ending at 115 add 4, 6 and 5.
    const uint32_t end = i + 1 < calls.size() ? calls[i + 1].tick : frameEndTick;
    auto it = std::find_if(channelTimes_.begin(), channelTimes_.end(),
                           [&](const ChannelTime& t) { return t.name == calls[i].name; });
    // Entries are matched by name, so channels with the same group file and channel name add up
    // together.
    if (it == channelTimes_.end()) {
      channelTimes_.push_back(ChannelTime{calls[i].name, 0, 0});
      it = channelTimes_.end() - 1;
    }
    it->milliseconds += static_cast<double>(end - calls[i].tick);
    it->frames += 1;
  }
}

// Largest total first. stable_sort keeps ties in the order they were first recorded.
std::vector<ChannelTime> EngineSession::ChannelTimes() const {
  std::vector<ChannelTime> sorted = channelTimes_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const ChannelTime& a, const ChannelTime& b) {
    return a.milliseconds > b.milliseconds;
  });
  return sorted;
}

// A loaded project (0) exits with 0, and others exit with 10 plus the low byte. For example,
// result 3 gives 13 and 0x105 gives 15.
int ExitCodeForLoadResult(int result) { return result == 0 ? 0 : 10 + (result & 0xFF); }

std::string LoadResultMessage(int result, const std::string& path) {
  switch (result) {
    case EngineControl::projectLoaded:
      return "loaded " + path;
    // An empty path here means the engine was left to choose a project and could not.
    case EngineControl::projectRefused:
      return path.empty() ? "no project could be chosen: the file dialog component is missing"
                          : "the project " + path +
                                " was refused: it is missing, unreadable or not a project file";
    case EngineControl::projectNeedsUpdate:
      return "the project " + path +
             " needs a newer engine, or the libraries it carries could not be installed";
    case EngineControl::noProjectFile:
      return "no project file was given or chosen";
    case EngineControl::startGroupMissing:
      return "the project " + path + " was read, but its start group could not be loaded";
    default:
      return "the project " + path + " gave the unknown load result " + std::to_string(result);
  }
}

// The library name is the text after the marker with leading spaces removed. Identical lines are
// kept once.
std::vector<std::string> FailedPlugins(const std::vector<EngineMessage>& messages) {
  static const std::string marker = "Engine::GetDLLInstance: Error loading DLL file:";
  std::vector<std::string> lines;
  for (size_t i = 0; i < messages.size(); ++i) {
    const std::string& text = messages[i].text;
    const size_t at = text.find(marker);
    if (at == std::string::npos) continue;
    std::string name = text.substr(at + marker.size());
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    // The loader's own reason follows as the next message, when there is one.
    std::string reason = "no reason given";
    // The next message is taken as the reason unless it contains "Engine::" or "GetLastError".
    if (i + 1 < messages.size() && messages[i + 1].text.find("Engine::") == std::string::npos &&
        messages[i + 1].text.find("GetLastError") == std::string::npos) {
      reason = messages[i + 1].text;
    }
    const std::string line = name + ": " + reason;
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ExplainMissingTypes(const std::vector<EngineMessage>& messages,
                                             const std::string& installDir) {
  std::vector<std::string> lines;
  for (const EngineMessage& message : messages) {
    const std::string& text = message.text;
    // A type GUID on its own, as the group loader reports the type of a failing slot.
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
      continue;
    }
    const std::string file = text + ".dll";
    const std::filesystem::path path = std::filesystem::path(Absolute(installDir)) / "channels" / file;
    std::string line;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
      line = file + " is not installed (no such file in " + path.parent_path().string() + ")";
    } else if (platform::ModuleHandle module = platform::loadModule(platform::toEnginePath(path.string()))) {
      line = file + " loads, but the engine did not accept it (see error.log with WriteErrorLog set to Yes)";
      platform::freeModule(module);
    } else {
      line = file + " could not be loaded: " + platform::lastModuleErrorText();
    }
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  return lines;
}
