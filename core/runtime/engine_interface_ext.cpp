// EngineInterfaceExt: forwarding to the engine, the debug slots and the extension's flags.
#include "runtime/engine_interface_ext.h"

#include <cstring>
#include <new>

#include "graph/evaluation_bound.h"
#include "graph/zyl_channel_group.h"
#include "graph/zyl_file_loader.h"
#include "runtime/engine.h"
#include "runtime/engine_interface.h"
#include "runtime/project_loader.h"

// Switching tracking off first keeps the global count of tracking engines balanced when an
// instance ends while tracking.
EngineInterfaceExt::~EngineInterfaceExt() {
  SetIfTrackChannelCalling(false);
  delete projectLoader;
}

// A new owner gets a new project loader; with nothrow it may be null, which InitializeKVNFile and
// GetKVNStartGroup both handle.
void EngineInterfaceExt::SetEngineInterface(EngineInterface* owner) {
  engineInterface = owner;
  delete projectLoader;
  projectLoader = new (std::nothrow) ProjectLoader(owner);
}

// Every forwarding method goes through this: without owner or engine the call does nothing and
// returns nullptr, false, 0 or -1.
Engine* EngineInterfaceExt::OwnEngine() const {
  return engineInterface != nullptr ? engineInterface->engine : nullptr;
}

void EngineInterfaceExt::SetInstallDir(const char* text) {
  if (Engine* engine = OwnEngine()) engine->SetInstallDir(text);
}

void EngineInterfaceExt::SetKelvaneRegKey(const char* text) {
  if (Engine* engine = OwnEngine()) engine->SetKelvaneRegKey(text);
}

void EngineInterfaceExt::ProcessWindowMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
  if (Engine* engine = OwnEngine()) engine->ProcessWindowMessage(message, wParam, lParam);
}

int EngineInterfaceExt::GetInterfaceID() { return interfaceID; }

bool EngineInterfaceExt::InitEngine(HINSTANCE module, const char* commandLineText) {
  Engine* engine = OwnEngine();
  if (engine == nullptr || !engine->InitEngine(module, commandLineText)) return false;
  // The debug slots are cleared only after the engine started.
  std::memset(debugTexts, 0, sizeof debugTexts);
  return true;
}

void EngineInterfaceExt::UpdateChannelTree() {
  if (Engine* engine = OwnEngine()) engine->UpdateChannelTree();
}

void EngineInterfaceExt::ReleaseGroups() {
  if (Engine* engine = OwnEngine()) engine->ReleaseGroups();
}

void EngineInterfaceExt::CheckPublicChannelRemoval(Zyl_Channel* channel, int instance) {
  if (Engine* engine = OwnEngine()) engine->CheckPublicChannelRemoval(channel, instance);
}

void EngineInterfaceExt::CheckPublicCallChannelRemoval(Zyl_Channel* channel) {
  if (Engine* engine = OwnEngine()) engine->CheckPublicCallChannelRemoval(channel);
}

void EngineInterfaceExt::CheckInterfaceChange(const char* poolName) {
  if (Engine* engine = OwnEngine()) engine->CheckInterfaceChange(poolName);
}

void EngineInterfaceExt::IncreaseTreeCount() {
  if (Engine* engine = OwnEngine()) engine->IncreaseTreeCount();
}

Zyl_Channel* EngineInterfaceExt::GetPublicChannel(PublicCallInfo* info) {
  Engine* engine = OwnEngine();
  return engine != nullptr ? engine->GetPublicChannel(info) : nullptr;
}

bool EngineInterfaceExt::AddChannelRequest(int instance, Zyl_Channel* channel) {
  Engine* engine = OwnEngine();
  return engine != nullptr && engine->AddChannelRequest(instance, channel);
}

void EngineInterfaceExt::CheckChannelRequest(Zyl_ChannelGroup* group, int instance,
                                             Zyl_Channel* candidate) {
  if (Engine* engine = OwnEngine()) engine->CheckChannelRequest(group, instance, candidate);
}

void EngineInterfaceExt::SetWindowHandle(platform::WindowHandle handle) {
  if (Engine* engine = OwnEngine()) engine->SetWindowHandle(handle);
}

ChannelList* EngineInterfaceExt::GetChannelList() {
  Engine* engine = OwnEngine();
  return engine != nullptr ? engine->channelList : nullptr;
}

// An out-of-range slot or a text of 290 or more characters is ignored and the slot keeps its text;
// 289 characters and the terminator fit the 300-byte slot.
void EngineInterfaceExt::DebugOut(const char* text, int slot) {
  if (text == nullptr || slot < 0 || slot >= debugSlotCount) return;
  if (std::strlen(text) >= static_cast<size_t>(maxDebugTextLength)) return;
  std::strcpy(debugTexts[slot], text);
}

const char* EngineInterfaceExt::GetDebug(int slot) {
  if (slot < 0 || slot >= debugSlotCount) return nullptr;
  // Points into this object's storage; a slot never written holds the empty text.
  return debugTexts[slot];
}

void EngineInterfaceExt::KillTread(Zyl_Tread* thread) {
  if (Engine* engine = OwnEngine()) engine->KillTread(thread);
}

Zyl_Tread* EngineInterfaceExt::GetNewTread() {
  Engine* engine = OwnEngine();
  return engine != nullptr ? engine->GetNewTread() : nullptr;
}

Zyl_Tread* EngineInterfaceExt::GetTreadFromID(int id) {
  Engine* engine = OwnEngine();
  return engine != nullptr ? engine->GetTreadFromID(id) : nullptr;
}

void EngineInterfaceExt::SetIfTrackChannelCalling(bool track) {
  // The global count changes only on a real transition: setting true twice counts once.
  if (track != trackChannelCalling) zyl_evaluation::trackingEngines += track ? 1 : -1;
  trackChannelCalling = track;
}
void EngineInterfaceExt::SetGraphRunning(bool running) { graphRunning = running; }
bool EngineInterfaceExt::GetGraphRunning() { return graphRunning; }
bool EngineInterfaceExt::GetIfKeepRunningApplication() { return keepRunningApplication; }
void EngineInterfaceExt::SetIfKeepRunningApplication(bool keepRunning) {
  keepRunningApplication = keepRunning;
}

void EngineInterfaceExt::SetStartGroup(int index) {
  if (Engine* engine = OwnEngine()) engine->SetStartGroup(index);
}

int EngineInterfaceExt::GetStartGroup() {
  Engine* engine = OwnEngine();
  // 0 without an engine.
  return engine != nullptr ? engine->GetStartGroup() : 0;
}

void EngineInterfaceExt::Release() {
  if (Engine* engine = OwnEngine()) engine->Release();
}

bool EngineInterfaceExt::SetRegData(const char* valueName, const char* text) {
  Engine* engine = OwnEngine();
  return engine != nullptr && engine->SetRegData(valueName, text);
}

bool EngineInterfaceExt::GetRegData(const char* valueName, char* buffer, int maxLength) {
  Engine* engine = OwnEngine();
  return engine != nullptr && engine->GetRegData(valueName, buffer, maxLength);
}

int EngineInterfaceExt::GetCurrentEvent() {
  Engine* engine = OwnEngine();
  // -1 without an engine.
  return engine != nullptr ? engine->GetCurrentEvent() : -1;
}

int EngineInterfaceExt::GetUniqueChannelCount() {
  Engine* engine = OwnEngine();
  // 0 when either the engine or its unique group is missing.
  return engine != nullptr && engine->uniqueGroup != nullptr ? engine->uniqueGroup->GetChannelCount()
                                                              : 0;
}

int EngineInterfaceExt::InitializeKVNFile(const char* path) {
  // ProjectLoader::refused when no project loader could be made.
  return projectLoader != nullptr ? projectLoader->Load(path) : ProjectLoader::refused;
}

Zyl_ChannelGroup* EngineInterfaceExt::GetKVNStartGroup() {
  if (projectLoader == nullptr || engineInterface == nullptr) return nullptr;
  // Loads the start group from the path the project loader recorded, with no pool name.
  return engineInterface->LoadChannelGroup(projectLoader->GetStartGroupPath(), nullptr);
}

void EngineInterfaceExt::TranslateFile(ZylFileLoader* loader) {
  // Translates in place through the given loader; nothing happens without loader or owner.
  if (loader != nullptr && engineInterface != nullptr) TranslateLoader(engineInterface, *loader);
}

void EngineInterfaceExt::TranslateFile(Hux_FileLoaderChannel* fileLoaderChannel) {
  if (fileLoaderChannel == nullptr || engineInterface == nullptr) return;
  // The component's class derives from Zyl_FileLoaderChannel alone, so both name the same
  // object; the core knows the component only through that base.
  auto* channel = reinterpret_cast<Zyl_FileLoaderChannel*>(fileLoaderChannel);
  const int size = channel->GetBufferSize();
  const char* data = channel->GetBuffer();
  // An empty or missing buffer is left as it is.
  if (data == nullptr || size <= 0) return;
  // Adopts a component of its own so that the channel's buffer is only read, never moved.
  ZylFileLoader local(engineInterface);
  local.SetBuffer(const_cast<char*>(data), size, true);
  // Without the ZMTF header, or when translation fails, the channel keeps its buffer untouched.
  if (!local.CheckHeader("ZMTF", false) || !TranslateLoader(engineInterface, local)) return;
  // Rewinds the local loader before its buffer goes back to the channel.
  local.ResetPosition();
  // The channel gets the local loader's buffer and size after translation, which may differ from
  // the ones it held before.
  channel->SetBuffer(const_cast<char*>(local.GetBuffer()), local.GetBufferSize(), true);
}
