// The type catalogue of the scene tool.
#include "type_catalogue.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "graph/channel_records.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "scene_json.h"

std::string GuidText(const std::string& b) {
  auto byte = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
  char text[40];
  // The first three fields are stored little-endian, so their bytes print reversed; bytes 8..15
  // print in stored order. b must hold at least 16 bytes.
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                byte(3), byte(2), byte(1), byte(0), byte(5), byte(4), byte(7), byte(6), byte(8),
                byte(9), byte(10), byte(11), byte(12), byte(13), byte(14), byte(15));
  return text;
}

bool ParseGuidText(std::string text, std::string* bytes16) {
  // Accepts the 36-character form, optionally in braces, with hex digits in either case. stoi
  // cannot throw, since every pair was checked as hex first. bytes16 is written only on success.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    return false;
  }
  std::string hex;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    hex.push_back(text[i]);
  }
  unsigned char raw[16];
  for (int i = 0; i < 16; ++i) raw[i] = static_cast<unsigned char>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
  // Data1, Data2 and Data3 are stored little-endian, Data4 as written.
  const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  bytes16->assign(16, '\0');
  for (int i = 0; i < 16; ++i) (*bytes16)[order[i]] = static_cast<char>(raw[i]);
  return true;
}

void TypeCatalogue::Scan(const std::string& channelsFolder) {
  std::error_code error;
  // Using the error_code form, a missing folder yields no entries instead of throwing. The
  // extension is compared lower-cased, so ".DLL" counts.
  for (const auto& entry : std::filesystem::directory_iterator(channelsFolder, error)) {
    std::string extension = entry.path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".dll" || !entry.is_regular_file(error)) continue;
    platform::ModuleHandle module =
        platform::loadModule(platform::toEnginePath(std::filesystem::absolute(entry.path()).string()));
    if (module == nullptr) continue;
    auto getType = reinterpret_cast<ChannelType* (*)()>(platform::moduleSymbol(module, "GetType"));
    const ChannelType* type = getType != nullptr ? getType() : nullptr;
    if (type != nullptr) {
      // strnlen bounds the name by its field, so a name that fills the whole field with no zero is
      // still read.
      const std::string name(type->name, strnlen(type->name, sizeof type->name));
      Add(name, std::string(reinterpret_cast<const char*>(&type->guid), 16));
    }
    // The library stays loaded: some type records live in the library's own memory.
  }
}

void TypeCatalogue::Add(const std::string& name, const std::string& guid) {
  // The first name seen for a GUID wins. Different GUIDs under one name all collect in byName_,
  // which makes that name ambiguous.
  if (byGuid_.count(guid)) return;
  byGuid_[guid] = name;
  byName_[name].push_back(guid);
}

std::string TypeCatalogue::NameOf(const std::string& guid) const {
  auto found = byGuid_.find(guid);
  // If two types are both named "Blur", each comes out as GUID text. A name is emitted only when
  // GuidOf can map it back to this one GUID.
  if (found != byGuid_.end() && !found->second.empty() && byName_.at(found->second).size() == 1) {
    return found->second;
  }
  return GuidText(guid);
}

bool TypeCatalogue::GuidOf(const std::string& nameOrGuid, std::string* guid) const {
  // GUID text is tried before names, so a name shaped like a GUID is read as that GUID. An unknown
  // name or a shared name gives false.
  if (ParseGuidText(nameOrGuid, guid)) return true;
  auto found = byName_.find(nameOrGuid);
  if (found == byName_.end() || found->second.size() != 1) return false;
  *guid = found->second.front();
  return true;
}

std::set<std::string> TypeCatalogue::Guids() const {
  std::set<std::string> guids;
  for (const auto& [guid, name] : byGuid_) guids.insert(guid);
  return guids;
}
