// The readable forms of known blocks and the conversion both ways.
#include "block_forms.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace {

// fixedText: a text in a zero-filled field of fixed size (shown as {"text", "size"}).
enum class Form { int32, uint32, float32, flag, text, fixedText, guid, floats, ints, colours, words };

// Tags of this system's channel records and project files, with the form of their data.
const std::map<std::string, Form>& KnownTags() {
  // The map is built once, on the first call, as a function-local static. A tag that is not listed
  // here gets no readable form in BlockToJson and is kept as base64. Several tags share a form,
  // and any form change must still pass the byte-for-byte round trip, or the block silently falls
  // back to base64.
  static const std::map<std::string, Form> tags = {
      // values, surfaces, textures
      {"FLVA", Form::float32}, {"MAVA", Form::floats}, {"VEVA", Form::floats},
      {"TXFN", Form::fixedText}, {"SUMA", Form::floats}, {"SUTR", Form::int32}, {"SUCO", Form::flag},
      {"TEXT", Form::text}, {"TFMT", Form::text}, {"PRSE", Form::floats}, {"UGOP", Form::flag},
      {"BSVA", Form::float32},
      // object data
      {"VRCO", Form::uint32}, {"VRFL", Form::uint32}, {"VPPI", Form::floats},
      {"VNNI", Form::floats}, {"VTD0", Form::floats}, {"VTD1", Form::floats},
      {"VTD2", Form::floats}, {"VTO0", Form::floats}, {"VTO1", Form::floats},
      {"VTO2", Form::floats}, {"VCNC", Form::colours}, {"POCO", Form::uint32},
      {"PODA", Form::words}, {"POTY", Form::int32}, {"PONM", Form::ints}, {"POTT", Form::ints},
      {"VPDA", Form::floats}, {"VNDA", Form::floats}, {"VTDA", Form::floats},
      {"VTOP", Form::floats}, {"VCDA", Form::colours}, {"POTM", Form::ints},
      // primitive
      {"PRST", Form::int32}, {"PRFP", Form::flag}, {"PRT1", Form::floats}, {"PRT2", Form::floats},
      {"PRT3", Form::floats}, {"PRTM", Form::ints}, {"PRUT", Form::flag}, {"PRU2", Form::flag},
      {"PRU3", Form::flag},
      // 3D object, camera, light, text output
      {"OBUC", Form::flag}, {"OBMI", Form::floats}, {"OBMA", Form::floats},
      {"CASE", Form::floats}, {"LIVI", Form::floats}, {"LIVE", Form::floats},
      {"FNTN", Form::text}, {"FNTS", Form::int32},
      // matrices and motion, collision, user input
      {"MAOT", Form::int32}, {"MMKC", Form::uint32}, {"MMIK", Form::flag}, {"MMIQ", Form::flag},
      {"COTD", Form::int32}, {"COLC", Form::int32}, {"DIIT", Form::int32}, {"DIIV", Form::int32},
      {"DITV", Form::float32}, {"DIFV", Form::float32}, {"DIAC", Form::flag},
      // project files
      {"KSGR", Form::text}, {"KCLV", Form::int32}, {"KDDC", Form::int32}, {"KNDB", Form::guid},
      {"KNVI", Form::ints}, {"KNCR", Form::uint32},
      {"KCAN", Form::text}, {"KCAS", Form::int32}, {"KDGC", Form::int32}, {"KDDF", Form::text},
      {"KCRC", Form::uint32}, {"KDLN", Form::text}, {"KDLS", Form::int32},
  };
  // The reference stays valid for the life of the program, so callers may compare iterators from
  // separate calls, as BlockToJson does.
  return tags;
}

// This gives the JSON member name under which a decoded value is stored. Every string must also be
// a branch in Encode, because BlockToJson checks a value by calling Encode(FormKey(form), value).
// The final return is reached only for a Form value outside the enumeration.
const char* FormKey(Form form) {
  switch (form) {
    case Form::int32: return "int";
    case Form::uint32: return "uint";
    case Form::float32: return "float";
    case Form::flag: return "flag";
    case Form::text: return "text";
    case Form::fixedText: return "fixedText";
    case Form::guid: return "guid";
    case Form::floats: return "floats";
    case Form::ints: return "ints";
    case Form::colours: return "colours";
    case Form::words: return "words";
  }
  return "base64";
}

// A float as the shortest decimal that reads back to the same float.
Json FloatValue(float value) {
  // std::to_chars without a precision writes the shortest text that parses back to the same float,
  // and 32 characters hold the longest such text. That text is parsed as a double, so JSON stores
  // 0.1 rather than the float's longer exact expansion. AppendFloat narrows it back to the same
  // float.
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  (void)error;
  return Json(std::stod(std::string(text, end)));
}

// The four bytes read by ReadU32 are copied into a float bit for bit. memcpy avoids reading one
// object type through another, and the byte order is whatever ReadU32 uses.
float FloatAt(const std::string& data, size_t at) {
  const uint32_t bits = ReadU32(data, at);
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

// The number is narrowed from double to float, rounding to the nearest float, and its bits are
// written through AppendU32. Integers are accepted too, since is_number covers them.
void AppendFloat(std::string* out, const Json& value) {
  if (!value.is_number()) throw SceneError("a float value must be a number");
  const float f = static_cast<float>(value.get<double>());
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  AppendU32(out, bits);
}

// Only JSON integers pass; 2.0 or "2" is rejected. The bounds are inclusive, so for int the values
// -2147483648 and 2147483647 are both accepted.
int64_t IntegerOf(const Json& value, int64_t low, int64_t high) {
  if (!value.is_number_integer()) throw SceneError("expected a whole number, not " + value.dump());
  const int64_t n = value.get<int64_t>();
  if (n < low || n > high) throw SceneError("the number " + value.dump() + " is out of range");
  return n;
}

// An optional "0x" prefix is skipped for parsing, but the total length must still be 10. The only
// accepted form is therefore "0x" plus eight hex digits, in either case. For example "0x80FF0000"
// gives 0x80FF0000, while "80FF0000" fails the size check.
uint32_t ColourOf(const Json& value) {
  if (!value.is_string()) throw SceneError("a colour is written as \"0xAARRGGBB\"");
  const std::string text = value.get<std::string>();
  uint32_t colour = 0;
  auto [end, error] = std::from_chars(text.data() + (text.rfind("0x", 0) == 0 ? 2 : 0),
                                      text.data() + text.size(), colour, 16);
  if (error != std::errc() || end != text.data() + text.size() || text.size() != 10) {
    throw SceneError("a colour is written as \"0xAARRGGBB\", not \"" + text + "\"");
  }
  return colour;
}

// The readable value of `data`, or null when the form does not fit it.
Json Decode(Form form, const std::string& data) {
  // Each case checks that the bytes have exactly the shape its form needs and returns null
  // otherwise, which BlockToJson turns into base64. The int32 case reads the word as signed, so
  // bytes holding 0xFFFFFFFF become -1.
  switch (form) {
    case Form::int32:
      return data.size() == 4 ? Json(static_cast<int32_t>(ReadU32(data, 0))) : Json();
    case Form::uint32:
      return data.size() == 4 ? Json(ReadU32(data, 0)) : Json();
    case Form::float32:
      // NaN and infinities are refused because a JSON number cannot hold them.
      return data.size() == 4 && std::isfinite(FloatAt(data, 0)) ? FloatValue(FloatAt(data, 0)) : Json();
    case Form::flag:
      // A flag must be a single byte that is 0 or 1. Any other byte value would not survive being
      // written back as a boolean.
      return data.size() == 1 && (data[0] == 0 || data[0] == 1) ? Json(data[0] == 1) : Json();
    case Form::text:
      // A text needs exactly one zero byte, in last place, and valid UTF-8. The zero is dropped
      // here and added again by Encode.
      return !data.empty() && data.find('\0') == data.size() - 1 && IsUtf8(data)
                 ? Json(data.substr(0, data.size() - 1))
                 : Json();
    // The text runs up to the first zero byte, and every byte after it must be zero. The field
    // size is kept so Encode can pad back to it: "abc" in an 8-byte field gives {"text": "abc",
    // "size": 8}.
    case Form::fixedText: {
      const size_t end = data.find('\0');
      if (end == std::string::npos || data.find_first_not_of('\0', end) != std::string::npos ||
          !IsUtf8(data.substr(0, end))) {
        return Json();
      }
      Json field = Json::object();
      field["text"] = data.substr(0, end);
      field["size"] = data.size();
      return field;
    }
    case Form::guid:
      // Only the length is checked here; the bytes are shown in GuidText's form.
      return data.size() == 16 ? Json(GuidText(data)) : Json();
    case Form::floats: {
      if (data.size() % 4 != 0) return Json();
      Json values = Json::array();
      for (size_t i = 0; i < data.size(); i += 4) {
        if (!std::isfinite(FloatAt(data, i))) return Json();
        values.push_back(FloatValue(FloatAt(data, i)));
      }
      return values;
    }
    case Form::ints: {
      if (data.size() % 4 != 0) return Json();
      Json values = Json::array();
      // Each 32-bit word is read as a signed value, matching the INT32 range Encode checks for
      // "ints".
      for (size_t i = 0; i < data.size(); i += 4) values.push_back(static_cast<int32_t>(ReadU32(data, i)));
      return values;
    }
    case Form::colours: {
      if (data.size() % 4 != 0) return Json();
      Json values = Json::array();
      char text[16];
      for (size_t i = 0; i < data.size(); i += 4) {
        // Each word becomes uppercase hex with eight digits and the 0x prefix, which is 10
        // characters plus the terminator, within text[16]. This is the only shape ColourOf accepts
        // back.
        std::snprintf(text, sizeof text, "0x%08X", ReadU32(data, i));
        values.push_back(text);
      }
      return values;
    }
    case Form::words: {
      if (data.size() % 2 != 0) return Json();
      Json values = Json::array();
      for (size_t i = 0; i < data.size(); i += 2) {
        // Each 16-bit value is little-endian: the bytes 0x34, 0x12 give 0x1234, which is 4660. An
        // odd byte count was already refused above.
        values.push_back(static_cast<unsigned char>(data[i]) | (static_cast<unsigned char>(data[i + 1]) << 8));
      }
      return values;
    }
  }
  // This is reached only for a Form value outside the enumeration.
  return Json();
}

// Encode is the inverse of Decode, plus two forms that exist only in JSON, matrixKey and base64.
// The key chooses the layout, and each branch throws SceneError naming what was expected. The
// array lambda checks for a list only in the branches that need one.
std::string Encode(const std::string& key, const Json& value) {
  std::string data;
  auto array = [&]() -> const Json& {
    if (!value.is_array()) throw SceneError("\"" + key + "\" must be a list");
    return value;
  };
  if (key == "int") {
    // A negative value is stored in two's complement, so -1 becomes the bytes of 0xFFFFFFFF.
    AppendU32(&data, static_cast<uint32_t>(IntegerOf(value, INT32_MIN, INT32_MAX)));
  } else if (key == "uint") {
    AppendU32(&data, static_cast<uint32_t>(IntegerOf(value, 0, UINT32_MAX)));
  } else if (key == "float") {
    AppendFloat(&data, value);
  } else if (key == "flag") {
    if (!value.is_boolean()) throw SceneError("a flag must be true or false");
    data.push_back(value.get<bool>() ? 1 : 0);
  } else if (key == "text") {
    if (!value.is_string()) throw SceneError("a text must be a string");
    data = value.get<std::string>();
    if (data.find('\0') != std::string::npos) throw SceneError("a text cannot hold a zero character");
    data.push_back('\0');
  } else if (key == "fixedText") {
    if (!value.is_object() || !value.contains("text") || !value["text"].is_string()) {
      throw SceneError("a fixed text is {\"text\": \"...\", \"size\": bytes}");
    }
    const std::string text = value["text"].get<std::string>();
    // The size defaults to 260 when absent and must be 1 to 1 << 20 bytes. The text must be
    // shorter than the size so at least one zero byte follows it: size 4 allows at most 3 bytes of
    // text.
    const auto size = static_cast<size_t>(IntegerOf(value.value("size", Json(260)), 1, 1 << 20));
    if (text.size() >= size || text.find('\0') != std::string::npos) {
      throw SceneError("the text \"" + text + "\" does not fit its " + std::to_string(size) + " bytes");
    }
    // The field is padded with zeros to exactly `size` bytes, the layout Decode's fixedText case
    // requires.
    data = text + std::string(size - text.size(), '\0');
  } else if (key == "guid") {
    if (!value.is_string() || !ParseGuidText(value.get<std::string>(), &data)) {
      throw SceneError("a GUID is written as XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX");
    }
  } else if (key == "floats") {
    for (const Json& item : array()) AppendFloat(&data, item);
  } else if (key == "ints") {
    for (const Json& item : array()) AppendU32(&data, static_cast<uint32_t>(IntegerOf(item, INT32_MIN, INT32_MAX)));
  } else if (key == "colours") {
    for (const Json& item : array()) AppendU32(&data, ColourOf(item));
  } else if (key == "words") {
    for (const Json& item : array()) {
      // The low byte is written first, the order Decode's words case reads.
      const auto word = static_cast<uint32_t>(IntegerOf(item, 0, 0xFFFF));
      data.push_back(static_cast<char>(word & 0xFF));
      data.push_back(static_cast<char>(word >> 8));
    }
  } else if (key == "matrixKey") {
    // An animation key: a tick count and a matrix.
    if (!value.is_object() || !value.contains("time") || !value.contains("matrix") ||
        !value["matrix"].is_array() || value["matrix"].size() != 16) {
      // The layout is a 4-byte tick count followed by 16 floats, 4 + 16 × 4 = 68 bytes. This is
      // the size BlockToJson checks before offering this form.
      throw SceneError("a matrix key is {\"time\": ticks, \"matrix\": [16 numbers]}");
    }
    AppendU32(&data, static_cast<uint32_t>(IntegerOf(value["time"], 0, UINT32_MAX)));
    for (const Json& item : value["matrix"]) AppendFloat(&data, item);
  } else if (key == "base64") {
    // This branch accepts any bytes, and it is the form BlockToJson writes when no readable form
    // reproduces the data.
    if (!value.is_string()) throw SceneError("\"base64\" must be a string");
    std::optional<std::string> bytes = Base64Decode(value.get<std::string>());
    if (!bytes) throw SceneError("\"base64\" holds characters that are not base64");
    data = *bytes;
  } else {
    throw SceneError("unknown block value \"" + key + "\"");
  }
  return data;
}

}  // namespace

// The order of attempts is: standalone, then animation key, then the tag's known form, then
// base64. A readable form is kept only when Encode gives back exactly the original bytes, so
// reading then writing a block never changes it. Untagged blocks get "untagged": true because
// BlockFromJson demands either that or a tag.
Json BlockToJson(const Block& block) {
  Json value = Json::object();
  if (block.tag.empty()) value["untagged"] = true;
  else value["tag"] = block.tag;
  // A standalone block's JSON holds no data member, so only its tag and the standalone mark are
  // kept.
  if (block.standalone) {
    value["standalone"] = true;
    return value;
  }
  // Blocks without tag are the counted items of a record: animation keys (68 bytes: ticks
  // and a matrix), otherwise lists of 32-bit fields shown as floats when they read back exactly.
  if (block.tag.empty() && block.data.size() == 68) {
    Json key = Json::object();
    key["time"] = ReadU32(block.data, 0);
    key["matrix"] = Decode(Form::floats, block.data.substr(4));
    // The tick count is read unsigned, matching the 0 to UINT32_MAX range Encode checks. The
    // comparison rejects any block whose floats would not survive the trip.
    if (!key["matrix"].is_null() && Encode("matrixKey", key) == block.data) {
      value["matrixKey"] = key;
      return value;
    }
  }
  auto known = KnownTags().find(block.tag);
  // Untagged blocks that are not animation keys try the floats form. A tag missing from KnownTags
  // gives no form and goes straight to base64.
  const std::optional<Form> form = block.tag.empty() ? std::optional<Form>(Form::floats)
                                   : known != KnownTags().end() ? std::optional<Form>(known->second)
                                                                : std::nullopt;
  if (form) {
    Json readable = Decode(*form, block.data);
    // If Decode accepts the bytes but Encode would produce different ones, the readable value is
    // dropped and the block is kept as base64 below.
    if (!readable.is_null() && Encode(FormKey(*form), readable) == block.data) {
      value[FormKey(*form)] = readable;
      return value;
    }
  }
  value["base64"] = Base64Encode(block.data);
  return value;
}

Block BlockFromJson(const Json& value) {
  // The tag must be a 4-character string that LooksLikeTag accepts at offset 0. Without a tag, the
  // object must say "untagged": true.
  if (!value.is_object()) throw SceneError("a block must be an object like {\"tag\": \"ABCD\", ...}");
  Block block;
  if (value.contains("tag")) {
    if (!value["tag"].is_string() || value["tag"].get<std::string>().size() != 4 ||
        !LooksLikeTag(value["tag"].get<std::string>(), 0)) {
      throw SceneError("a block tag must be 4 printable characters, not " + value["tag"].dump(),
                       value["tag"].dump());
    }
    block.tag = value["tag"].get<std::string>();
  } else if (!value.value("untagged", false)) {
    throw SceneError("a block needs a \"tag\" (or \"untagged\": true)", value.dump());
  }
  // A standalone block returns with empty data, and any value member in the object is ignored.
  if (value.value("standalone", false)) {
    block.standalone = true;
    return block;
  }
  // Every member other than tag, untagged and standalone is taken as a value key and passed to
  // Encode, so an unknown key fails inside Encode. The error is rethrown with the block's tag, or
  // its item text when it has none, as context.
  int values = 0;
  for (const auto& [key, item] : value.items()) {
    if (key == "tag" || key == "untagged" || key == "standalone") continue;
    try {
      block.data = Encode(key, item);
    } catch (const SceneError& error) {
      throw SceneError("block " + (block.tag.empty() ? std::string("without tag") : block.tag) +
                           ": " + error.what(),
                       block.tag.empty() ? item.dump() : "\"" + block.tag + "\"");
    }
    ++values;
  }
  // Zero value members, as in {"tag": "ABCD"}, and two or more both end here. With two or more,
  // the last one's data is what was encoded.
  if (values != 1) {
    throw SceneError("block " + block.tag + " needs exactly one value", "\"" + block.tag + "\"");
  }
  return block;
}
