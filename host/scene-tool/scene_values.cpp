// The value helpers shared by the group and project forms.
#include "scene_json.h"
#include "tagged_blocks.h"

// Writes the value's two's-complement bits little-endian: 1 gives 01 00 00 00, and -1 gives FF FF
// FF FF.
std::string Int32Data(int32_t value) {
  std::string data;
  AppendU32(&data, static_cast<uint32_t>(value));
  return data;
}

// A zero inside the text would end it early, and TextOf would then reject the block, so it is
// refused. "ab" becomes 3 bytes.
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
  // The range is checked through int64. So 3000000000 is refused and -5 passes, and 1.0 is refused
  // because it is a float, not an integer.
  if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX) {
    throw SceneError(what + " must be a whole number, not " + value.dump(), value.dump());
  }
  return static_cast<int32_t>(value.get<int64_t>());
}

bool IsUtf8(const std::string& text) {
  // Well-formed sequences only: no overlong forms, no surrogates, nothing above U+10FFFF.
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    // The second byte's range narrows for E0 (A0..BF, no overlong), ED (80..9F, no surrogates), F0
    // (90..BF) and F4 (80..8F, nothing past U+10FFFF). C0, C1 and F5..FF are never leads, so ED A0
    // 80 fails.
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Cannot wrap, because i < text.size() here. A lead byte that needs more bytes than remain
    // fails.
    if (length > text.size() - i) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}
