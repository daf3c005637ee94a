// Link position names through a private engine.
#include "link_names.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "graph/channel_internal.h"
#include "graph/zyl_channel.h"
#include "platform/headless_window.h"
#include "platform/paths.h"
#include "runtime/engine_control.h"
#include "runtime/engine_interface.h"
#include "runtime/messages.h"

std::map<std::string, std::vector<std::string>> ReadLinkNames(const std::string& channelsFolder,
                                                              const std::set<std::string>& types) {
  std::map<std::string, std::vector<std::string>> names;
  std::error_code error;
  char pattern[] = "/tmp/kelvane-scene-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return names;
  const std::filesystem::path scratch = pattern;
  std::filesystem::create_directory_symlink(std::filesystem::absolute(channelsFolder, error),
                                            scratch / "channels", error);
  std::filesystem::create_directory(scratch / "3rd", error);
  {
    platform::HeadlessWindow window(64, 64);
    EngineControl control;
    control.SetInstallDir(platform::toEnginePath(scratch.string()).c_str());
    control.SetKelvaneRegKey("Software\\Kelvane\\SceneTool");
    if (control.InitEngine(nullptr, "kelvane-scene", &window)) {
      EngineInterface* engine = control.GetEngineInterface();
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
    }
  }
  std::filesystem::remove_all(scratch, error);
  return names;
}
