// Project files (".kvn") as JSON, both ways.
//
// The short form names the start group, the flags and the libraries the project carries:
//   {"file", "startGroup", "coreVersion", "keepRunning",
//    "channelLibraries": [{"carry": "FILE.dll", "type": "its type name"}, ...],
//    "supportLibraries": [{"carry": "FILE"}, ...]}
// Building reads each carried file (channel libraries from the channels folder, support
// libraries from the "3rd" folder beside it, or full paths) and stores the type GUID,
// version numbers and CRC that the engine's project loader compares with the installation;
// "type", when given, must be the library's type name. Any other project is written as its
// blocks in file order: {"file", "blocks": [...]}. A dump uses the short form only when
// building it gives back the same bytes.
#pragma once

#include <string>

#include "library_files.h"
#include "scene_json.h"

Json ProjectToJson(const std::string& bytes, LibraryFiles& libraries);
// Throws SceneError.
std::string ProjectFromJson(const Json& project, LibraryFiles& libraries);
