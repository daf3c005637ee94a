// Fuzz target: the catalogue file channel.lst of an install directory, loaded, saved and
// loaded again (a list that loaded and can be saved must come back with the same entries);
// between runs the install's own list is restored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_engine.h"
#include "graph/zyl_guid.h"
#include "runtime/channel_list.h"

namespace {

struct Entry {
  int32_t index;
  GUID guid;
  std::string fileName;
  bool operator==(const Entry& other) const {
    return index == other.index && IsEqualGuid(guid, other.guid) && fileName == other.fileName;
  }
};

std::vector<Entry> Entries(ChannelList* list) {
  std::vector<Entry> entries;
  for (int i = 0; i < list->GetItemCount(); ++i) {
    ChannelListItem* item = list->GetItem(i);
    if (item == nullptr) continue;
    if (item->index != i) std::abort();  // an entry's index is its position
    const char* name = item->fileName.GetString();
    // An entry without path is stored under the name "Save Error".
    entries.push_back({item->index, item->type.guid, name && *name ? name : "Save Error"});
  }
  return entries;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzEngine* engine = new fuzz::FuzzEngine(
      "channel_list", {"Tagvault.dll", "Roster.dll", "4BB7D53F-C6DA-44A0-A8F9-173EA5B6C72D.dll"});
  static ChannelList* list = engine->engine->extension->GetChannelList();
  static const std::filesystem::path file = engine->install / "channel.lst";
  static const std::string clean = [] {
    list->SaveChannelList();
    std::string saved = ReadFile(file);
    // KELVANE_FUZZ_WRITE_SEEDS=<file>: the install's own list is written there (a seed).
    if (const char* seed = std::getenv("KELVANE_FUZZ_WRITE_SEEDS")) {
      fuzz::WriteFile(seed, saved.data(), saved.size());
    }
    return saved;
  }();

  fuzz::WriteFile(file, data, size);
  list->Release();
  if (list->LoadChannelList()) {
    const std::vector<Entry> loaded = Entries(list);
    // Saving needs the saver type in the loaded list (the install's own list has it).
    if (list->SaveChannelList()) {
      list->Release();
      if (!list->LoadChannelList() || Entries(list) != loaded) std::abort();
    }
  } else {
    Entries(list);
  }
  // Back to the install's own list, which the saver type of the next run needs.
  fuzz::WriteFile(file, clean.data(), clean.size());
  list->Release();
  list->LoadChannelList();
  return 0;
}
