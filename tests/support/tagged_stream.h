// Hand-made tagged streams for tests of damaged files: little-endian fields, GUIDs and
// tagged blocks (tag, 32-bit size, data) as the file saver writes them.
#pragma once

#include <cstdint>
#include <string>

#include "graph/record_file_forms.h"

inline std::string Size32(uint32_t value) {
  std::string field(4, '\0');
  for (int i = 0; i < 4; ++i) field[static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  return field;
}

inline std::string IntBytes(int32_t value) { return Size32(static_cast<uint32_t>(value)); }

inline std::string GuidBytes(const GUID& guid) {
  uint8_t bytes[guidFileSize];
  GuidToFile(guid, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

inline std::string TaggedBlock(const std::string& tag, const std::string& data) {
  return tag + Size32(static_cast<uint32_t>(data.size())) + data;
}

inline std::string IntBlock(const std::string& tag, int32_t value) {
  return TaggedBlock(tag, IntBytes(value));
}
