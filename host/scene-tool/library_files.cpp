// Carried library files: bytes, type records and CRCs.
#include "library_files.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graph/channel_records.h"
#include "graph/zyl_file_loader.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "private_engine.h"
#include "scene_json.h"

namespace {

// Succeeds only for an existing regular file, so a missing path or a directory gives false without
// throwing, since the error code is swallowed. Reaching end of file is normal; only a bad stream
// counts as failure.
bool ReadFile(const std::filesystem::path& path, std::string* bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A name holding '/' is refused, so only a file directly inside `folder` can match. The result is
// true only when the whole file equals `data` byte for byte; a missing or unreadable file gives
// false.
bool Holds(const std::string& folder, const std::string& name, const std::string& data) {
  if (name.empty() || name.find('/') != std::string::npos) return false;
  std::string bytes;
  return ReadFile(std::filesystem::path(folder) / name, &bytes) && bytes == data;
}

}  // namespace

// The support folder is "3rd" beside the channels folder. For "/opt/k/channels/" the normalized
// path has an empty filename, so it is first cut to "/opt/k/channels", giving "/opt/k/3rd".
// Without that step the result would be "/opt/k/channels/3rd".
LibraryFiles::LibraryFiles(std::string channelsFolder) : channelsFolder_(std::move(channelsFolder)) {
  std::filesystem::path folder = std::filesystem::path(channelsFolder_).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  supportFolder_ = (folder.parent_path() / "3rd").string();
}

LibraryFiles::~LibraryFiles() = default;

// Because `operator/` replaces the folder when `carry` is absolute, `carry` may be a full path.
// The stored name is its last component, and a `carry` ending in a separator has none and is
// refused. Files larger than INT32_MAX are refused before the CRC is taken.
LibraryFile LibraryFiles::Read(const std::string& folder, const std::string& carry) {
  if (carry.empty()) throw SceneError("\"carry\" names no file");
  const std::filesystem::path path = std::filesystem::path(folder) / carry;
  LibraryFile library;
  library.name = path.filename().string();
  if (library.name.empty() || !ReadFile(path, &library.data)) {
    throw SceneError("cannot read the library \"" + carry + "\" (looked for " + path.string() + ")",
                     "\"" + carry + "\"");
  }
  if (library.data.size() > INT32_MAX) {
    throw SceneError("the library \"" + carry + "\" is too large to carry", "\"" + carry + "\"");
  }
  library.crc = Crc(path.string());
  return library;
}

// Results are cached by the exact `carry` text, so two spellings of one file are read and loaded
// twice. A failure throws and caches nothing.
LibraryFile LibraryFiles::Channel(const std::string& carry) {
  if (auto known = channels_.find(carry); known != channels_.end()) return known->second;
  LibraryFile library = Read(channelsFolder_, carry);
  const std::string path =
      std::filesystem::absolute(std::filesystem::path(channelsFolder_) / carry).string();
  // The type record, read as the engine reads it: from the loaded library's GetType.
  platform::ModuleHandle module = platform::loadModule(platform::toEnginePath(path));
  auto getType = module != nullptr
                     ? reinterpret_cast<ChannelType* (*)()>(platform::moduleSymbol(module, "GetType"))
                     : nullptr;
  const ChannelType* type = getType != nullptr ? getType() : nullptr;
  // A library that loads but returns no record, or a record with the null GUID, is refused. The
  // loader's error text is added only when the module did not load at all.
  if (type == nullptr || IsEqualGuid(type->guid, nullGuid)) {
    throw SceneError("the library \"" + carry + "\" holds no channel type" +
                         (module == nullptr ? " (it does not load: " + platform::lastModuleErrorText() + ")"
                                            : std::string()),
                     "\"" + carry + "\"");
  }
  // Only the second version number is checked against this tool's channel interface version.
  if (type->versionInfo[1] != channelInterfaceVersion) {
    throw SceneError("the library \"" + carry + "\" is made for channel interface version " +
                         std::to_string(type->versionInfo[1]) + ", not " +
                         std::to_string(channelInterfaceVersion),
                     "\"" + carry + "\"");
  }
  // The GUID is kept as the struct's raw bytes in memory order, the form the other files use as a
  // type key.
  library.guid.assign(reinterpret_cast<const char*>(&type->guid), sizeof type->guid);
  std::memcpy(library.version, type->versionInfo, sizeof library.version);
  // The name field need not be NUL-terminated, so its length is bounded by the field's size.
  library.typeName.assign(type->name, strnlen(type->name, sizeof type->name));
  // The library stays loaded: the record may live in its memory, and the tool ends soon.
  channels_[carry] = library;
  return library;
}

// This path reads no type record, so `guid`, `version` and `typeName` stay empty. A read failure
// throws before anything is cached.
LibraryFile LibraryFiles::Support(const std::string& carry) {
  if (auto known = support_.find(carry); known != support_.end()) return known->second;
  return support_[carry] = Read(supportFolder_, carry);
}

bool LibraryFiles::ChannelFolderHolds(const std::string& name, const std::string& data) const {
  return Holds(channelsFolder_, name, data);
}

bool LibraryFiles::SupportFolderHolds(const std::string& name, const std::string& data) const {
  return Holds(supportFolder_, name, data);
}

// The engine starts at the first call. If it fails to start, `engine_` stays set and every later
// call throws again without retrying. The host path is made absolute before conversion, because
// the engine is given an engine path.
int32_t LibraryFiles::Crc(const std::string& hostPath) {
  if (!engine_) engine_ = std::make_unique<PrivateEngine>(channelsFolder_);
  if (engine_->Engine() == nullptr) {
    throw SceneError("no engine starts over " + channelsFolder_ +
                     ", so the CRC of a carried library cannot be computed");
  }
  ZylFileLoader loader(engine_->Engine());
  const std::string enginePath =
      platform::toEnginePath(std::filesystem::absolute(hostPath).string());
  if (!loader.LoadFile(enginePath.c_str())) {
    throw SceneError("the engine's file loader cannot read " + hostPath);
  }
  return loader.GetCRC();
}
