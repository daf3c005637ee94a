// Group files to JSON and back.
#include "group_file.h"

#include <map>
#include <set>
#include <vector>

#include "block_forms.h"
#include "tagged_blocks.h"

namespace {

// A public call record is 696 bytes: target at 0 (80), pool at 80 (80), file at 160 (260),
// instance at 420, autoLoad byte at 424, three zero bytes, dynamicAutoLoad at 428, and the
// 264-byte fallback at 432, since 432 + 264 = 696. A parameter record is a 40-byte name plus a
// 16-byte type GUID, 56 bytes in all.
constexpr size_t publicCallSize = 696;
constexpr size_t parameterSize = 56;
// The position in this table is the CHIT number, used both by ParseCommonRecord and by
// GroupFromJson's reverse lookup. Reordering it changes what every file means.
const char* const interfaceNames[] = {"normal", "public", "public call", "parameter",
                                      "custom get", "public custom get"};

// A zero-terminated text in a fixed field, readable when the rest of the field is zero.
bool FixedText(const std::string& field, std::string* text) {
  // Without a zero byte, or with any non-zero byte after the first zero, the field is not text and
  // the caller falls back to base64.
  const size_t end = field.find('\0');
  if (end == std::string::npos) return false;
  if (field.find_first_not_of('\0', end) != std::string::npos) return false;
  *text = field.substr(0, end);
  return true;
}

std::string FixedField(const std::string& text, size_t size, const std::string& what) {
  // The text must leave room for at least one zero byte, so an 80-byte field takes at most 79
  // characters.
  if (text.size() >= size) throw SceneError(what + " \"" + text + "\" is longer than " +
                                                std::to_string(size - 1) + " characters", text);
  return text + std::string(size - text.size(), '\0');
}

// The default link position of a public call's target description: any type, many links.
std::string DefaultFallbackCreation() {
  // The pieces must add up to the 264 bytes PublicCallFromJson requires: 80 + 16 + 16 + 16 + 4 + 4
  // + 2 + 102 + 16 + 4 + 4 = 264. Any change here also changes which fallbacks PublicCallToJson
  // leaves out of the JSON.
  std::string wildcard(16, '\x11');
  std::string data(80, '\0');
  data += wildcard + wildcard;
  data += Int32Data(1) + Int32Data(41) + Int32Data(1) + Int32Data(0) + std::string(4, '\0');
  data += Int32Data(-1) + std::string(2, '\0') + std::string(102, '\0') + std::string(16, '\0');
  data += Int32Data(0) + Int32Data(1);
  return data;
}

// When any check fails, the whole record is kept as base64. The checks require the three text
// fields, zero padding after autoLoad, and an autoLoad byte of 0 or 1, so rebuilding from the
// readable fields gives the same bytes.
Json PublicCallToJson(const std::string& data) {
  Json call = Json::object();
  std::string target, pool, file;
  if (data.size() != publicCallSize || !FixedText(data.substr(0, 80), &target) ||
      !FixedText(data.substr(80, 80), &pool) || !FixedText(data.substr(160, 260), &file) ||
      data.substr(425, 3) != std::string(3, '\0') || (data[424] != 0 && data[424] != 1)) {
    call["base64"] = Base64Encode(data);
    return call;
  }
  call["target"] = target;
  call["pool"] = pool;
  call["file"] = file;
  call["instance"] = static_cast<int32_t>(ReadU32(data, 420));
  call["autoLoad"] = data[424] == 1;
  call["dynamicAutoLoad"] = static_cast<int32_t>(ReadU32(data, 428));
  const std::string fallback = data.substr(432);
  // A fallback equal to the default is left out, and PublicCallFromJson supplies the default
  // again.
  if (fallback != DefaultFallbackCreation()) call["fallbackCreation"] = Base64Encode(fallback);
  return call;
}

// Missing fields get defaults: "No Name", "No Pool", "No File", instance 0, autoLoad true,
// dynamicAutoLoad 0 and the default fallback. A base64 form must hold exactly 696 bytes.
std::string PublicCallFromJson(const Json& call) {
  if (!call.is_object()) throw SceneError("\"publicCall\" must be an object");
  if (call.contains("base64")) {
    std::optional<std::string> bytes = Base64Decode(StringOf(call["base64"], "publicCall base64"));
    if (!bytes || bytes->size() != publicCallSize) throw SceneError("\"publicCall\" base64 must hold 696 bytes");
    return *bytes;
  }
  std::string data = FixedField(StringOf(call.value("target", Json("No Name")), "target"), 80, "target") +
                     FixedField(StringOf(call.value("pool", Json("No Pool")), "pool"), 80, "pool") +
                     FixedField(StringOf(call.value("file", Json("No File")), "file"), 260, "file");
  data += Int32Data(IntOf(call.value("instance", Json(0)), "instance"));
  data.push_back(call.value("autoLoad", true) ? 1 : 0);
  data += std::string(3, '\0');
  data += Int32Data(IntOf(call.value("dynamicAutoLoad", Json(0)), "dynamicAutoLoad"));
  if (call.contains("fallbackCreation")) {
    std::optional<std::string> bytes = Base64Decode(StringOf(call["fallbackCreation"], "fallbackCreation"));
    if (!bytes || bytes->size() != 264) throw SceneError("\"fallbackCreation\" must hold 264 bytes");
    data += *bytes;
  } else {
    data += DefaultFallbackCreation();
  }
  return data;
}

// The blocks of one channel record: up to the next slot or the group's closing blocks.
bool ReadRecordBlocks(const std::string& bytes, size_t* at, std::vector<Block>* blocks) {
  // The loop stops before a CHIX, which starts the next slot, or a CHSC, which starts the closing
  // blocks, without consuming it, so GroupToJson reads that block next. A channel block of its own
  // tagged CHIX or CHSC would therefore cut its record short.
  while (*at < bytes.size()) {
    if (LooksLikeTag(bytes, *at)) {
      const std::string tag = bytes.substr(*at, 4);
      if (tag == "CHIX" || tag == "CHSC") return true;
    }
    std::optional<Block> block = ReadBlock(bytes, at);
    if (!block) return false;
    blocks->push_back(*block);
  }
  return true;
}

// The common record (flags, name, interface, links) of a channel from its blocks, and the
// index of the first block of its own; false when the blocks do not follow that layout.
bool ParseCommonRecord(const std::vector<Block>& blocks, Json* channel, size_t* ownStart) {
  // `next` consumes block i only when its tag matches and, for a non-zero size, its length matches
  // too. The optional CHES, CHTM and CEXI blocks are therefore recognised only in that order, and
  // anything else before CHLC makes the record fail.
  size_t i = 0;
  auto next = [&](const char* tag, size_t size) -> const Block* {
    if (i < blocks.size() && blocks[i].tag == tag && (size == 0 || blocks[i].data.size() == size)) {
      return &blocks[i++];
    }
    return nullptr;
  };
  const Block* flag = next("CHIC", 1);
  const Block* name = next("CHNA", 0);
  const Block* type = next("CHIT", 4);
  // The flag must be 0 or 1, and the name must hold exactly one zero byte, at its end, and be
  // valid UTF-8. Otherwise GroupToJson keeps all of the channel's blocks in base64.
  if (!flag || !name || !type || (flag->data[0] != 0 && flag->data[0] != 1)) return false;
  if (name->data.empty() || name->data.find('\0') != name->data.size() - 1) return false;
  if (!IsUtf8(name->data)) return false;
  (*channel)["name"] = name->data.substr(0, name->data.size() - 1);
  const auto interfaceType = static_cast<int32_t>(ReadU32(type->data, 0));
  // Values 0 to 5 become names. Any other number is kept as a number, which GroupFromJson writes
  // back unchanged.
  if (interfaceType >= 0 && interfaceType < 6) (*channel)["interface"] = interfaceNames[interfaceType];
  else (*channel)["interface"] = interfaceType;
  if (flag->data[0] == 1) (*channel)["ignoreTreeCount"] = true;
  if (const Block* call = next("CHES", publicCallSize)) (*channel)["publicCall"] = PublicCallToJson(call->data);
  if (const Block* mode = next("CHTM", 1)) (*channel)["treeCountMode"] = static_cast<unsigned char>(mode->data[0]);
  if (const Block* parameter = next("CEXI", 4)) {
    (*channel)["parameterIndex"] = static_cast<int32_t>(ReadU32(parameter->data, 0));
  }
  const Block* count = next("CHLC", 4);
  if (!count) return false;
  const uint32_t n = ReadU32(count->data, 0);
  // Each link needs at least one block, so a count larger than the number of blocks cannot be
  // valid. This rejects it before the loop.
  if (n > blocks.size()) return false;
  Json linkList = Json::array();
  // Each link is a required CHLI, then an optional CHUL and CHRP in that order. The CHLI target is
  // not read here; GroupToJson reads it once all names are known.
  for (uint32_t c = 0; c < n; ++c) {
    if (!next("CHLI", 4)) return false;
    Json link = Json::object();
    if (const Block* position = next("CHUL", 4)) link["position"] = static_cast<int32_t>(ReadU32(position->data, 0));
    if (const Block* slot = next("CHRP", 4)) link["slot"] = static_cast<int32_t>(ReadU32(slot->data, 0));
    linkList.push_back(link);
  }
  (*channel)["links"] = linkList;
  *ownStart = i;
  return true;
}

}  // namespace

bool IsGroupFile(const std::string& bytes) {
  size_t at = 0;
  // Any number of leading ZMTF blocks is skipped, and the file counts as a group only if ZYLG
  // follows. A ZMTF block that cannot be read makes the answer false.
  while (bytes.compare(at, 4, "ZMTF") == 0) {
    if (!ReadBlock(bytes, &at)) return false;
  }
  return bytes.compare(at, 4, "ZYLG") == 0;
}

// Any layout the code does not fully understand turns the whole file into {"raw": base64}, which
// GroupFromJson writes back unchanged. The order is: the ZYLG header, the CHCO slot count, then
// for each slot a CHIX index, a CHID type GUID and its record blocks, then the link names, then
// the closing blocks.
Json GroupToJson(const std::string& bytes, const TypeCatalogue& types) {
  Json group = Json::object();
  auto raw = [&]() {
    Json kept = Json::object();
    kept["raw"] = Base64Encode(bytes);
    return kept;
  };
  size_t at = 0;
  if (bytes.compare(0, 4, "ZYLG") != 0) return raw();
  at = 4;
  std::optional<Block> count = ReadBlock(bytes, &at);
  if (!count || count->tag != "CHCO" || count->data.size() != 4) return raw();
  const uint32_t n = ReadU32(count->data, 0);
  // A count larger than the file's byte length cannot be real. Refusing it keeps linkTargets below
  // from being sized by a damaged count.
  if (n > bytes.size()) return raw();
  Json channels = Json::array();
  std::map<int32_t, std::string> names;  // index -> name
  std::vector<std::vector<std::pair<size_t, int32_t>>> linkTargets(n);  // per slot: link nr, index
  for (uint32_t slot = 0; slot < n; ++slot) {
    std::optional<Block> index = ReadBlock(bytes, &at);
    if (!index || index->tag != "CHIX" || index->data.size() != 4) return raw();
    const auto channelIndex = static_cast<int32_t>(ReadU32(index->data, 0));
    // An index of -1 marks an empty slot, shown as null; GroupFromJson writes CHIX -1 for null.
    if (channelIndex == -1) {
      channels.push_back(nullptr);
      continue;
    }
    std::optional<Block> guid = ReadBlock(bytes, &at);
    if (!guid || guid->tag != "CHID" || guid->data.size() != 16) return raw();
    std::vector<Block> blocks;
    if (!ReadRecordBlocks(bytes, &at, &blocks)) return raw();
    Json channel = Json::object();
    channel["type"] = types.NameOf(guid->data);
    // The index is written only when it differs from the slot, because GroupFromJson uses the slot
    // when "index" is absent.
    if (channelIndex != static_cast<int32_t>(slot)) channel["index"] = channelIndex;
    size_t ownStart = 0;
    Json common = Json::object();
    // If the common record does not parse, every block of the record is kept in "recordBlocks" and
    // written back as-is.
    if (ParseCommonRecord(blocks, &common, &ownStart)) {
      for (auto& [key, value] : common.items()) channel[key] = value;
      Json own = Json::array();
      for (size_t b = ownStart; b < blocks.size(); ++b) own.push_back(BlockToJson(blocks[b]));
      channel["blocks"] = own;
      names[channelIndex] = channel["name"].get<std::string>();
      // The link targets, named below once every channel's name is known.
      size_t i = 0, linkIndex = 0;
      while (i < blocks.size() && blocks[i].tag != "CHLC") ++i;
      for (++i; i < ownStart; ++i) {
        if (blocks[i].tag == "CHLI") {
          const auto target = static_cast<int32_t>(ReadU32(blocks[i].data, 0));
          if (target != -1) linkTargets[slot].emplace_back(linkIndex, target);
          ++linkIndex;
        }
      }
    } else {
      Json all = Json::array();
      for (const Block& block : blocks) all.push_back(BlockToJson(block));
      channel["recordBlocks"] = all;
    }
    channels.push_back(channel);
  }
  // References by name where the name is unique, else by index.
  std::map<std::string, int> nameCount;
  for (const auto& [index, name] : names) ++nameCount[name];
  // A channel is referred to by its name only when the name belongs to exactly one channel, is not
  // empty or " ", and does not start with '#', which resolve would read as an index. Otherwise the
  // "#index" form is used: two channels named "Light" at indices 3 and 5 become "#3" and "#5".
  auto reference = [&](int32_t index) -> Json {
    auto found = names.find(index);
    if (found != names.end() && nameCount[found->second] == 1 && !found->second.empty() &&
        found->second != " " && found->second[0] != '#') {
      return found->second;
    }
    return "#" + std::to_string(index);
  };
  // Each link gets a new object with "to" inserted ahead of the link's existing members, position
  // and slot.
  for (uint32_t slot = 0; slot < n; ++slot) {
    for (const auto& [linkIndex, target] : linkTargets[slot]) {
      Json& link = channels[slot]["links"][linkIndex];
      Json ordered = Json::object();
      ordered["to"] = reference(target);
      for (auto& [key, value] : link.items()) ordered[key] = value;
      link = ordered;
    }
  }
  // The closing blocks, in the order the engine writes them.
  std::optional<Block> start = ReadBlock(bytes, &at);
  std::optional<Block> parameterCount = ReadBlock(bytes, &at);
  std::optional<Block> parameters = ReadBlock(bytes, &at);
  std::optional<Block> pool = ReadBlock(bytes, &at);
  std::optional<Block> groupGuid = ReadBlock(bytes, &at);
  if (!start || start->tag != "CHSC" || start->data.size() != 4 || !parameterCount ||
      parameterCount->tag != "CGIC" || parameterCount->data.size() != 4 || !parameters ||
      parameters->tag != "CGII" || !pool || pool->tag != "CINA" || pool->data.empty() ||
      pool->data.find('\0') != pool->data.size() - 1 || !groupGuid || groupGuid->tag != "CGGG" ||
      groupGuid->data.size() != 16 || at != bytes.size()) {
    return raw();
  }
  group["pool"] = pool->data.substr(0, pool->data.size() - 1);
  group["guid"] = GuidText(groupGuid->data);
  const auto startIndex = static_cast<int32_t>(ReadU32(start->data, 0));
  group["start"] = reference(startIndex);
  const uint32_t m = ReadU32(parameterCount->data, 0);
  Json parameterList = Json::array();
  // The parameters are readable only when the data is exactly m records of 56 bytes and each name
  // is fixed text; otherwise the count and bytes are kept in base64.
  bool readable = parameters->data.size() == static_cast<size_t>(m) * parameterSize;
  for (uint32_t p = 0; readable && p < m; ++p) {
    std::string name;
    const std::string record = parameters->data.substr(p * parameterSize, parameterSize);
    if (!FixedText(record.substr(0, 40), &name)) {
      readable = false;
      break;
    }
    Json parameter = Json::object();
    parameter["name"] = name;
    const std::string type = record.substr(40, 16);
    // A type of 16 zero bytes becomes null, and GroupFromJson writes 16 zero bytes back for null.
    parameter["type"] = type == std::string(16, '\0') ? Json(nullptr) : Json(types.NameOf(type));
    parameterList.push_back(parameter);
  }
  if (readable) {
    group["parameters"] = parameterList;
  } else {
    group["parameterCount"] = m;
    group["parametersBase64"] = Base64Encode(parameters->data);
  }
  group["channels"] = channels;
  return group;
}

// This writes blocks in exactly the order GroupToJson reads them. A first pass collects every
// slot's index and name, so a link may refer to a channel later in the list. Any JSON that cannot
// be written throws SceneError.
std::string GroupFromJson(const Json& group, const TypeCatalogue& types) {
  if (!group.is_object()) throw SceneError("a group must be an object");
  if (group.contains("raw")) {
    std::optional<std::string> bytes = Base64Decode(StringOf(group["raw"], "\"raw\""));
    if (!bytes) throw SceneError("\"raw\" holds characters that are not base64");
    return *bytes;
  }
  const Json& channels = Member(group, "channels", "a group");
  if (!channels.is_array()) throw SceneError("\"channels\" must be a list");
  // Channel indices and names, for links.
  std::map<std::string, int32_t> byName;
  std::set<std::string> duplicates;
  std::vector<int32_t> indices;
  for (size_t slot = 0; slot < channels.size(); ++slot) {
    const Json& channel = channels[slot];
    int32_t index = -1;
    if (!channel.is_null()) {
      if (!channel.is_object()) throw SceneError("channel " + std::to_string(slot) + " must be an object or null");
      index = channel.contains("index") ? IntOf(channel["index"], "\"index\"") : static_cast<int32_t>(slot);
      if (channel.contains("name")) {
        const std::string name = StringOf(channel["name"], "a channel name");
        // A name seen a second time is marked as a duplicate. Resolving it then throws, but the
        // channels themselves can still be written.
        if (!byName.emplace(name, index).second) duplicates.insert(name);
      }
    }
    indices.push_back(index);
  }
  // A reference may be an integer index, "#n", or a unique name. "#12" gives 12. If the text after
  // '#' is not a number, stol throws and the text is looked up as a name instead.
  auto resolve = [&](const Json& reference, const std::string& where) -> int32_t {
    if (reference.is_number_integer()) return IntOf(reference, where);
    const std::string text = StringOf(reference, where);
    if (text.size() > 1 && text[0] == '#') {
      try {
        return static_cast<int32_t>(std::stol(text.substr(1)));
      } catch (...) {
      }
    }
    if (duplicates.count(text)) throw SceneError(where + ": the name \"" + text + "\" is used by more than one channel; use \"#index\"", "\"" + text + "\"");
    auto found = byName.find(text);
    if (found == byName.end()) throw SceneError(where + ": no channel is named \"" + text + "\"", "\"" + text + "\"");
    return found->second;
  };

  std::string out = "ZYLG";
  // The count includes the null slots, since each slot writes its own CHIX.
  WriteBlock(&out, Block{"CHCO", Int32Data(static_cast<int32_t>(channels.size()))});
  for (size_t slot = 0; slot < channels.size(); ++slot) {
    const Json& channel = channels[slot];
    // A null slot writes only CHIX with -1, as GroupToJson expects for an empty slot.
    WriteBlock(&out, Block{"CHIX", Int32Data(indices[slot])});
    if (channel.is_null()) continue;
    const std::string where = "channel " + std::to_string(slot);
    const std::string typeName = StringOf(Member(channel, "type", where), where + " type");
    std::string guid;
    // The type name must be one the catalogue knows, because it is written as the type's GUID.
    if (!types.GuidOf(typeName, &guid)) {
      throw SceneError("unknown channel type \"" + typeName + "\"" +
                           (types.Empty() ? " (no channel types were found: is the channels folder right?)" : ""),
                       "\"" + typeName + "\"");
    }
    WriteBlock(&out, Block{"CHID", guid});
    // The recordBlocks form skips the common record and writes its blocks as they stand.
    if (channel.contains("recordBlocks")) {
      for (const Json& block : channel["recordBlocks"]) WriteBlock(&out, BlockFromJson(block));
      continue;
    }
    // The blocks are written in the order ParseCommonRecord requires: CHIC, CHNA, CHIT, then
    // optional CHES, CHTM and CEXI, then CHLC and the links.
    WriteBlock(&out, Block{"CHIC", std::string(1, channel.value("ignoreTreeCount", false) ? '\1' : '\0')});
    WriteBlock(&out, Block{"CHNA", TextData(channel.contains("name") ? StringOf(channel["name"], "a name") : " ")});
    // A missing interface writes 0, which is "normal". An integer is written unchanged, so numbers
    // outside the table survive a round trip.
    int32_t interfaceType = 0;
    if (channel.contains("interface")) {
      const Json& value = channel["interface"];
      if (value.is_number_integer()) {
        interfaceType = IntOf(value, "\"interface\"");
      } else {
        const std::string name = StringOf(value, "\"interface\"");
        interfaceType = -1;
        for (int i = 0; i < 6; ++i) {
          if (name == interfaceNames[i]) interfaceType = i;
        }
        if (interfaceType < 0) {
          throw SceneError(where + ": unknown interface \"" + name +
                               "\" (normal, public, public call, parameter, custom get, public custom get)",
                           "\"" + name + "\"");
        }
      }
    }
    WriteBlock(&out, Block{"CHIT", Int32Data(interfaceType)});
    if (channel.contains("publicCall")) WriteBlock(&out, Block{"CHES", PublicCallFromJson(channel["publicCall"])});
    if (channel.contains("treeCountMode")) {
      const int32_t mode = IntOf(channel["treeCountMode"], "\"treeCountMode\"");
      if (mode < 0 || mode > 255) throw SceneError(where + ": \"treeCountMode\" must be 0 to 255");
      WriteBlock(&out, Block{"CHTM", std::string(1, static_cast<char>(mode))});
    }
    if (channel.contains("parameterIndex")) {
      WriteBlock(&out, Block{"CEXI", Int32Data(IntOf(channel["parameterIndex"], "\"parameterIndex\""))});
    }
    const Json links = channel.value("links", Json::array());
    if (!links.is_array()) throw SceneError(where + ": \"links\" must be a list");
    WriteBlock(&out, Block{"CHLC", Int32Data(static_cast<int32_t>(links.size()))});
    for (const Json& link : links) {
      if (!link.is_object()) throw SceneError(where + ": a link must be an object");
      // A link without "to" writes -1, which GroupToJson reads back as a link with no target.
      WriteBlock(&out, Block{"CHLI", Int32Data(link.contains("to") ? resolve(link["to"], where + " link") : -1)});
      if (link.contains("position")) WriteBlock(&out, Block{"CHUL", Int32Data(IntOf(link["position"], "\"position\""))});
      if (link.contains("slot")) WriteBlock(&out, Block{"CHRP", Int32Data(IntOf(link["slot"], "\"slot\""))});
    }
    // The channel's own blocks come after the links, where ParseCommonRecord's ownStart points.
    for (const Json& block : channel.value("blocks", Json::array())) WriteBlock(&out, BlockFromJson(block));
  }
  // A missing start writes index 0.
  WriteBlock(&out, Block{"CHSC", Int32Data(group.contains("start") ? resolve(group["start"], "\"start\"") : 0)});
  std::string parameterData;
  int32_t parameterCount = 0;
  // "parametersBase64" wins over "parameters", and its count defaults to 0 unless "parameterCount"
  // is given.
  if (group.contains("parametersBase64")) {
    std::optional<std::string> bytes = Base64Decode(StringOf(group["parametersBase64"], "parametersBase64"));
    if (!bytes) throw SceneError("\"parametersBase64\" holds characters that are not base64");
    parameterData = *bytes;
    parameterCount = IntOf(group.value("parameterCount", Json(0)), "\"parameterCount\"");
  } else {
    for (const Json& parameter : group.value("parameters", Json::array())) {
      // A missing name becomes "NoInterface". A name takes up to 39 bytes of its 40-byte field.
      const std::string name = parameter.contains("name") ? StringOf(parameter["name"], "a parameter name") : "NoInterface";
      parameterData += FixedField(name, 40, "parameter name");
      std::string type(16, '\0');
      if (parameter.contains("type") && !parameter["type"].is_null()) {
        const std::string typeName = StringOf(parameter["type"], "a parameter type");
        if (!types.GuidOf(typeName, &type)) throw SceneError("unknown channel type \"" + typeName + "\"", "\"" + typeName + "\"");
      }
      parameterData += type;
      ++parameterCount;
    }
  }
  WriteBlock(&out, Block{"CGIC", Int32Data(parameterCount)});
  WriteBlock(&out, Block{"CGII", parameterData});
  WriteBlock(&out, Block{"CINA", TextData(group.contains("pool") ? StringOf(group["pool"], "\"pool\"") : "No Name Instance")});
  // Without "guid", the group GUID is written as 16 zero bytes.
  std::string groupGuid(16, '\0');
  if (group.contains("guid") && !ParseGuidText(StringOf(group["guid"], "\"guid\""), &groupGuid)) {
    throw SceneError("\"guid\" must be written as XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", group["guid"].dump());
  }
  WriteBlock(&out, Block{"CGGG", groupGuid});
  return out;
}
