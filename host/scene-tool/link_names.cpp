// Link position names through a private engine.
#include "link_names.h"

#include <cstring>

#include "graph/channel_internal.h"
#include "graph/zyl_channel.h"
#include "private_engine.h"
#include "runtime/engine_interface.h"

// Each set entry must hold at least sizeof(GUID) bytes, which are copied raw. Types the engine
// cannot make are left out of the map, and an engine that fails to start gives an empty map. A
// missing declaration yields an empty name, so list index p still matches position p. Each channel
// is deleted once its names are read.
std::map<std::string, std::vector<std::string>> ReadLinkNames(const std::string& channelsFolder,
                                                              const std::set<std::string>& types) {
  std::map<std::string, std::vector<std::string>> names;
  PrivateEngine privateEngine(channelsFolder);
  EngineInterface* engine = privateEngine.Engine();
  if (engine == nullptr) return names;
  for (const std::string& type : types) {
    GUID guid;
    std::memcpy(&guid, type.data(), sizeof guid);
    Zyl_Channel* channel = engine->InitChannelFromType(guid, nullptr, false);
    if (channel == nullptr) continue;
    std::vector<std::string>& list = names[type];
    for (int p = 0; p < channelInternal.GetChildCreationCount(channel); ++p) {
      const ChildCreation* declaration = channelInternal.GetChildCreateType(channel, p);
      list.push_back(declaration != nullptr
                         ? std::string(declaration->linkName,
                                       strnlen(declaration->linkName, sizeof declaration->linkName))
                         : std::string());
    }
    delete channel;
  }
  return names;
}
