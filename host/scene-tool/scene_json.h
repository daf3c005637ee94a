// The JSON types of the scene tool and the error it reports: a message and, when known, a
// piece of the source text that locates the line.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& message, std::string locate = "")
      : std::runtime_error(message), locate(std::move(locate)) {}
  std::string locate;  // text whose first occurrence in the source marks the line
};

// Values of scene objects; each throws SceneError naming `what` (or `where`) when the
// value is missing or of the wrong kind.
const Json& Member(const Json& object, const char* key, const std::string& where);
std::string StringOf(const Json& value, const std::string& what);
int32_t IntOf(const Json& value, const std::string& what);
// Whether `text` is well-formed UTF-8. JSON texts must be: a text from a file that is not
// stays in its raw (base64) form.
bool IsUtf8(const std::string& text);
// Block data: a little-endian int32; a text with its terminating zero.
std::string Int32Data(int32_t value);
std::string TextData(const std::string& text);

// The GUID as 8-4-4-4-12 upper-case hexadecimal from its 16 stored bytes, and back.
std::string GuidText(const std::string& bytes16);
bool ParseGuidText(std::string text, std::string* bytes16);
