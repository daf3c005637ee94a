// The JSON types of the scene tool and the error it reports: a message and, when known, a
// piece of the source text that locates the line.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& message, std::string locate = "")
      : std::runtime_error(message), locate(std::move(locate)) {}
  std::string locate;  // text whose first occurrence in the source marks the line
};

// The GUID as 8-4-4-4-12 upper-case hexadecimal from its 16 stored bytes, and back.
std::string GuidText(const std::string& bytes16);
bool ParseGuidText(std::string text, std::string* bytes16);
