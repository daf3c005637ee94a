// Which texts the scene tool writes into JSON as texts: well-formed UTF-8 only (JSON
// serialisation refuses anything else, so the tool keeps such bytes in raw form).
#include <gtest/gtest.h>

#include <string>

#include "scene_json.h"

namespace {

TEST(SceneText, OnlyWellFormedUtf8IsText) {
  const struct {
    std::string text;
    bool utf8;
  } cases[] = {
      {"", true},
      {"Arial", true},
      {"caf\xC3\xA9", true},                      // two bytes
      {"\xE2\x82\xAC", true},                     // euro sign, three bytes
      {"\xF0\x9F\x98\x80", true},                 // four bytes
      {"\xF4\x8F\xBF\xBF", true},                 // U+10FFFF, the last code point
      {"S\xE9ze", false},                         // Latin-1
      {"hello\xF6\xAF\xAF\xAF", false},           // lead byte above U+10FFFF
      {"\xF4\x90\x80\x80", false},                // U+110000
      {"\xC0\xAF", false},                        // overlong '/'
      {"\xE0\x80\xAF", false},                    // overlong, three bytes
      {"\xF0\x80\x80\xAF", false},                // overlong, four bytes
      {"\xED\xA0\x80", false},                    // surrogate
      {"\xE2\x82", false},                        // cut short
      {"\x80", false},                            // continuation byte alone
      {"\xC3\x28", false},                        // continuation byte missing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
    // What the tool decides must be what JSON accepts.
    bool serialises = true;
    try {
      (void)Json(c.text).dump();
    } catch (const Json::exception&) {
      serialises = false;
    }
    EXPECT_EQ(serialises, c.utf8) << testing::PrintToString(c.text);
  }
}

}  // namespace
