// Fuzz target: the scene tool's readers. Input that parses as JSON is compiled as a scene
// (groups and project), as `kelvane-scene build` does; any other input is dumped as a group
// or project file, as `kelvane-scene dump` does. Only the tool's own reports (JSON errors
// and scene errors) may leave the readers as exceptions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "group_file.h"
#include "library_files.h"
#include "project_file.h"
#include "scene_json.h"
#include "type_catalogue.h"

namespace {

// Carried libraries are loaded to read their type records: the target lets a project name
// only files of the staged folders, never a path of the machine.
bool CarriesOnlyStagedFiles(const Json& project) {
  for (const char* list : {"channelLibraries", "supportLibraries"}) {
    if (!project.is_object() || !project.contains(list) || !project[list].is_array()) continue;
    for (const Json& library : project[list]) {
      if (!library.is_object() || !library.contains("carry")) continue;
      const Json& carry = library["carry"];
      if (!carry.is_string()) continue;
      const std::string name = carry.get<std::string>();
      if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TypeCatalogue* types = [] {
    auto* scanned = new TypeCatalogue;
    scanned->Scan(KELVANE_STAGE_DIR "/channels");
    return scanned;
  }();
  static LibraryFiles* libraries = new LibraryFiles(KELVANE_STAGE_DIR "/channels");
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json scene = Json::parse(text, nullptr, false);
  if (scene.is_discarded()) {
    const Json dumped = IsGroupFile(text) ? GroupToJson(text, *types)
                                            : ProjectToJson(text, *libraries);
    (void)dumped.dump();
    return 0;
  }
  try {
    if (!scene.is_object()) return 0;
    if (scene.contains("groups") && scene["groups"].is_array()) {
      for (const Json& group : scene["groups"]) {
        const std::string bytes = GroupFromJson(group, *types);
        (void)GroupToJson(bytes, *types);  // what the tool writes, it reads back
      }
    }
    if (scene.contains("project") && CarriesOnlyStagedFiles(scene["project"])) {
      const std::string bytes = ProjectFromJson(scene["project"], *libraries);
      (void)ProjectToJson(bytes, *libraries);
    }
  } catch (const Json::exception&) {
  } catch (const SceneError&) {
  }
  return 0;
}
