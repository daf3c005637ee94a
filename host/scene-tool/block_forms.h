// Channel blocks in readable form: a block whose tag the tool knows becomes a JSON object
// with its value ({"tag": "PRST", "int": 2}); any other block keeps its bytes in base64. A
// readable form is used only when writing it back gives the same bytes.
#pragma once

#include <string>

#include "scene_json.h"
#include "tagged_blocks.h"

Json BlockToJson(const Block& block);
// Throws SceneError for a block object that cannot be written.
Block BlockFromJson(const Json& value);
