// The value helpers shared by the group and project forms.
#include "scene_json.h"
#include "tagged_blocks.h"

std::string Int32Data(int32_t value) {
  std::string data;
  AppendU32(&data, static_cast<uint32_t>(value));
  return data;
}

std::string TextData(const std::string& text) {
  if (text.find('\0') != std::string::npos) throw SceneError("a name cannot hold a zero character");
  return text + std::string(1, '\0');
}

const Json& Member(const Json& object, const char* key, const std::string& where) {
  if (!object.contains(key)) throw SceneError(where + " needs \"" + key + "\"");
  return object[key];
}

std::string StringOf(const Json& value, const std::string& what) {
  if (!value.is_string()) throw SceneError(what + " must be a string, not " + value.dump(), value.dump());
  return value.get<std::string>();
}

int32_t IntOf(const Json& value, const std::string& what) {
  if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX) {
    throw SceneError(what + " must be a whole number, not " + value.dump(), value.dump());
  }
  return static_cast<int32_t>(value.get<int64_t>());
}

bool IsUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80            ? 1
                          : (lead >> 5) == 0x6   ? 2
                          : (lead >> 4) == 0xE   ? 3
                          : (lead >> 3) == 0x1E  ? 4
                                                 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}
