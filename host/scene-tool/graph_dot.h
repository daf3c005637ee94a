// A group's channel graph in Graphviz DOT: channels as nodes (name and type), links as edges
// from parent to child labelled with the link position, public calls dashed towards the
// public channel they call in another group.
#pragma once

#include <string>

#include "scene_json.h"

// `group` is the JSON form of a group file; a link's "positionName", when present, labels it.
std::string GroupToDot(const Json& group, const std::string& title);
