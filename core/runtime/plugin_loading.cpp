// Plug-in loading: libraries by bare file name, their type records, new objects through
// InitDLL under the process-wide critical section, and channels with their automatic
// children, found through the catalogue.
#include <string>

#include "graph/channel_internal.h"
#include "graph/zyl_channel.h"
#include "graph/zyl_channel_group.h"
#include "graph/zyl_guid.h"
#include "graph/zyl_string.h"
#include "platform/errors.h"
#include "platform/modules.h"
#include "platform/threads.h"
#include "runtime/channel_list.h"
#include "runtime/engine.h"
#include "runtime/engine_interface.h"
#include "runtime/engine_interface_ext.h"
#include "runtime/install_folders.h"

namespace {

using GetTypeFunction = ChannelType* (*)();
using InitDLLFunction = DllInterface* (*)();

// The system loader sees only the file name, so it searches the engine's search path.
HINSTANCE LoadByBareName(const char* path) {
  std::string text(path);
  Zyl_String name;
  return platform::loadModule(name.MakeFULLName(text.data()));
}

// A new object of an already loaded library, or null with a message when it has no InitDLL.
DllInterface* Instantiate(HINSTANCE module, EngineInterface* engine) {
  auto init = reinterpret_cast<InitDLLFunction>(platform::moduleSymbol(module, "InitDLL"));
  if (init == nullptr) {
    engine->errorMessage("Engine::GetDLLInstance: Couldn't find external function InitDLL() in dll:");
    return nullptr;
  }
  DllInterface* object = nullptr;
  {
    platform::ProcessCriticalSection hold;
    globalDllInstance = module;
    globalEngine = engine;
    object = init();
  }
  if (object != nullptr) {
    object->module = module;
    object->engineInterface = engine;
  }
  return object;
}

// The record of a loaded library with a usable type: the null type GUID (reported) when
// `module` is null ("Couldn't find DLL" and the path) or of another interface version.
ChannelType UsableType(EngineInterfaceExt& extension, HINSTANCE module, const char* path) {
  EngineInterface* engine = extension.engineInterface;
  ChannelType type;
  if (module == nullptr) {
    if (engine != nullptr) {
      engine->errorMessage("Couldn't find DLL");
      engine->errorMessage(path != nullptr ? path : "");
    }
    return type;
  }
  type = extension.GetDLLType(module);
  if (type.versionInfo[1] != channelInterfaceVersion) {
    type.guid = nullGuid;
    if (engine != nullptr) {
      engine->errorMessage("Channel not compatible with current version: ", type.name);
    }
  }
  return type;
}

// A library loaded by bare name for the length of a scope (null when it cannot be loaded).
struct LibraryHold {
  explicit LibraryHold(const char* path)
      : module(path != nullptr ? LoadByBareName(path) : nullptr) {}
  ~LibraryHold() {
    if (module != nullptr) platform::freeModule(module);
  }
  LibraryHold(const LibraryHold&) = delete;
  LibraryHold& operator=(const LibraryHold&) = delete;
  HINSTANCE module;
};

// Removes the entry from the catalogue and deletes it.
void DropEntry(ChannelList& catalogue, ChannelListItem* item) {
  for (int i = 0; i < catalogue.items.GetItemCount(); ++i) {
    if (catalogue.items.GetItem(i) == item) catalogue.items.SetItem(nullptr, i);
  }
  delete item;
}

// A channel of the library, or null (deleting an object that is not a channel).
Zyl_Channel* AsChannel(DllInterface* object) {
  auto* channel = dynamic_cast<Zyl_Channel*>(object);
  if (channel == nullptr) delete object;
  return channel;
}

}  // namespace

DllInterface* EngineInterfaceExt::GetDLLInstance(const char* path) {
  Engine* engine = OwnEngine();
  if (engine == nullptr || path == nullptr || path[0] == '\0' || path[1] == '\0') return nullptr;
  HINSTANCE module = LoadByBareName(path);
  if (module == nullptr) {
    engineInterface->errorMessage("GetLastError:", static_cast<int>(platform::lastError()));
    engineInterface->errorMessage("Engine::GetDLLInstance: Error loading DLL file:", path);
    const std::string loaderText = platform::lastModuleErrorText();
    if (!loaderText.empty()) engineInterface->errorMessage(loaderText.c_str());
    return nullptr;
  }
  engine->modules.AddItem(module);
  DllInterface* object = Instantiate(module, engineInterface);
  if (object != nullptr) object->engineInterface = engineInterface;
  return object;
}

ChannelType EngineInterfaceExt::GetDLLType(HINSTANCE module) {
  ChannelType type;
  if (module == nullptr) return type;
  auto getType = reinterpret_cast<GetTypeFunction>(platform::moduleSymbol(module, "GetType"));
  if (getType != nullptr) {
    if (const ChannelType* record = getType()) type = *record;
  }
  return type;
}

ChannelType EngineInterfaceExt::GetDLLType(const char* path) {
  if (path == nullptr) return ChannelType{};
  // Only the record is read here, so a library the search path misses (one in a subfolder
  // of the channels folder) is read from its own path; instances still need the bare name.
  // Nothing outside the channels folder is ever loaded by its path.
  HINSTANCE module = LoadByBareName(path);
  if (module == nullptr && engineInterface != nullptr &&
      IsInPluginFolders(path, engineInterface->GetInstallDir(), false)) {
    module = platform::loadModule(path);
  }
  const ChannelType type = UsableType(*this, module, path);
  if (module != nullptr) platform::freeModule(module);
  return type;
}

Zyl_Channel* EngineInterfaceExt::CreateChannelFromDLL(const char* path, Zyl_ChannelGroup* group,
                                                      bool createChildren) {
  Zyl_Channel* channel = AsChannel(GetDLLInstance(path));
  if (channel == nullptr) return nullptr;
  if (ChannelList* catalogue = GetChannelList()) catalogue->CheckChannelUpdate(channel);
  return CompleteNewChannel(channel, group, createChildren);
}

Zyl_Channel* EngineInterfaceExt::CompleteNewChannel(Zyl_Channel* channel, Zyl_ChannelGroup* group,
                                                    bool createChildren) {
  if (group != nullptr) group->AddChannel(channel);
  if (createChildren) {
    const int count = channelInternal.GetChildCreationCount(channel);
    for (int i = 0; i < count; ++i) {
      ChildCreation* creation = channelInternal.GetChildCreateType(channel, i);
      if (creation == nullptr || !creation->createChild) continue;
      ChannelType childType = creation->acceptedType;
      if (!IsNullGuid(creation->defaultChildGuid)) childType.guid = creation->defaultChildGuid;
      Zyl_Channel* child = engineInterface->InitChannelFromType(childType, group, createChildren);
      if (child == nullptr) {
        engineInterface->errorMessage("Couldn't initialize child");
        continue;
      }
      if (creation->linkName[0] != '\0') child->SetChannelName(creation->linkName);
      channel->SetChild(child, -1, creation->requestLink);
    }
  }
  channel->OneTimeInitialize();
  return channel;
}

Zyl_Channel* EngineInterface::InitChannelFromType(GUID type, Zyl_ChannelGroup* group,
                                                  bool createChildren) {
  if (extension == nullptr || engine == nullptr || engine->channelList == nullptr) return nullptr;
  ChannelList& catalogue = *engine->channelList;
  ChannelListItem* item = catalogue.GetItem(type);
  if (item == nullptr || !item->onDisk) return nullptr;
  if (item->module != nullptr) {
    Zyl_Channel* channel = AsChannel(Instantiate(item->module, this));
    return channel != nullptr ? extension->CompleteNewChannel(channel, group, createChildren)
                              : nullptr;
  }

  // The first instance. Its library is the one the search path holds under the entry's bare
  // file name; it is held while the instance is made, so the record checked here is the
  // record of the library the instance comes from.
  const char* file = item->fileName.GetString();
  const LibraryHold held(file);
  if (held.module != nullptr || !item->typeVerified) {
    const ChannelType found = UsableType(*extension, held.module, file);
    if (IsNullGuid(found.guid)) {
      item->onDisk = false;
      return nullptr;
    }
    if (!IsEqualGuid(found.guid, type)) {
      // A catalogue entry that names another type's library would hand out channels of
      // that type as this one; it is dropped, and the next scan catalogues the type afresh.
      errorMessage("Engine::InitChannelFromType: The library holds another channel type than "
                   "its catalogue entry, entry dropped: ", file != nullptr ? file : "");
      errorMessage(type);
      errorMessage(found.guid);
      DropEntry(catalogue, item);
      return nullptr;
    }
    item->typeVerified = true;
  }
  Zyl_Channel* channel = extension->CreateChannelFromDLL(file, group, createChildren);
  if (channel != nullptr) item->module = channel->module;
  return channel;
}

Zyl_Channel* EngineInterface::InitChannelFromType(ChannelType type, Zyl_ChannelGroup* group,
                                                  bool createChildren) {
  return InitChannelFromType(type.guid, group, createChildren);
}
