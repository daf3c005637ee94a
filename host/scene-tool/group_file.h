// Group files (".cgr") as JSON, both ways.
//
// A group: {"file", "pool", "guid", "start", "parameters", "channels"}; each channel names
// its type (by name through the catalogue, or by GUID), its name, interface, links (to other
// channels by name, or "#index") and its own blocks. A file whose layout the tool cannot
// show exactly keeps the part it cannot show as base64, so that writing the JSON back gives
// the same bytes.
#pragma once

#include <string>

#include "scene_json.h"
#include "type_catalogue.h"

Json GroupToJson(const std::string& bytes, const TypeCatalogue& types);
// Throws SceneError.
std::string GroupFromJson(const Json& group, const TypeCatalogue& types);

// Whether the bytes are a group file (they start with the group tag, maybe after headers).
bool IsGroupFile(const std::string& bytes);
