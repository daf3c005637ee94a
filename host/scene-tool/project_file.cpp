// Project files to JSON and back: the short form with carried libraries, or every block.
#include "project_file.h"

#include <optional>
#include <set>
#include <vector>

#include "block_forms.h"
#include "tagged_blocks.h"

namespace {

// These are the only top-level keys the short form accepts. "file" is allowed but is not read when
// building.
const std::set<std::string> shortFormKeys = {"file",        "startGroup",       "coreVersion",
                                             "keepRunning", "channelLibraries", "supportLibraries"};

// Throws on the first key that is not in known, passing the quoted key as locate so the error
// points at its line. An empty object passes.
void CheckKeys(const Json& object, const std::set<std::string>& known, const std::string& what) {
  for (const auto& [key, value] : object.items()) {
    if (!known.count(key)) throw SceneError(what + " has no \"" + key + "\"", "\"" + key + "\"");
  }
}

// The "carry" names of a library list, each once.
std::vector<std::string> CarriedNames(const Json& list, const char* what, const std::set<std::string>& keys) {
  // Throws on a non-list, on any entry that is not an object with "carry", on unknown entry keys
  // and on a repeated name. The repeat check compares exact strings, so "A.dll" and "a.dll" are
  // both kept. An empty list gives no names.
  if (!list.is_array()) throw SceneError(std::string("\"") + what + "\" must be a list");
  std::vector<std::string> names;
  for (const Json& entry : list) {
    if (!entry.is_object() || !entry.contains("carry")) {
      throw SceneError(std::string("an entry of \"") + what + "\" is {\"carry\": \"FILE\"}", entry.dump());
    }
    CheckKeys(entry, keys, std::string("an entry of \"") + what + "\"");
    const std::string name = StringOf(entry["carry"], "\"carry\"");
    for (const std::string& earlier : names) {
      if (earlier == name) throw SceneError("\"" + name + "\" is carried twice", "\"" + name + "\"");
    }
    names.push_back(name);
  }
  return names;
}

// Writes three blocks per library. For a 1000-byte "x.dll": a name block with 6 bytes of data
// ("x.dll" plus its zero), a size block whose 4 bytes hold 1000, then a block with the 1000 bytes.
void WriteLibrary(std::string* out, const char* nameTag, const char* sizeTag, const char* dataTag,
                  const LibraryFile& library) {
  WriteBlock(out, Block{nameTag, TextData(library.name)});
  WriteBlock(out, Block{sizeTag, Int32Data(static_cast<int32_t>(library.data.size()))});
  WriteBlock(out, Block{dataTag, library.data});
}

// Writes the KDDC count, then for each library: KNDB with the GUID, KNVI with three int32s (12
// bytes), KNCR with the CRC, and the three file blocks. "type" is only checked against the library
// and is never written.
void WriteChannelLibraries(std::string* out, const Json& list, LibraryFiles& libraries) {
  const std::vector<std::string> names = CarriedNames(list, "channelLibraries", {"carry", "type"});
  WriteBlock(out, Block{"KDDC", Int32Data(static_cast<int32_t>(names.size()))});
  for (size_t i = 0; i < names.size(); ++i) {
    const LibraryFile library = libraries.Channel(names[i]);
    if (list[i].contains("type")) {
      const std::string type = StringOf(list[i]["type"], "\"type\"");
      if (type != library.typeName) {
        throw SceneError("the library \"" + names[i] + "\" holds the type \"" + library.typeName +
                             "\", not \"" + type + "\"",
                         "\"" + names[i] + "\"");
      }
    }
    WriteBlock(out, Block{"KNDB", library.guid});
    WriteBlock(out, Block{"KNVI", Int32Data(library.version[0]) + Int32Data(library.version[1]) +
                                      Int32Data(library.version[2])});
    WriteBlock(out, Block{"KNCR", Int32Data(library.crc)});
    WriteLibrary(out, "KCAN", "KCAS", "KCAF", library);
  }
}

// Follows the channel section's pattern under KDGC, with KDDF and KCRC before the file blocks.
// KDDF and KDLN both hold library.name.
void WriteSupportLibraries(std::string* out, const Json& list, LibraryFiles& libraries) {
  const std::vector<std::string> names = CarriedNames(list, "supportLibraries", {"carry"});
  WriteBlock(out, Block{"KDGC", Int32Data(static_cast<int32_t>(names.size()))});
  for (const std::string& name : names) {
    const LibraryFile library = libraries.Support(name);
    // The installed copy is compared under the name it is installed under.
    WriteBlock(out, Block{"KDDF", TextData(library.name)});
    WriteBlock(out, Block{"KCRC", Int32Data(library.crc)});
    WriteLibrary(out, "KDLN", "KDLS", "KDLF", library);
  }
}

// The block order is fixed: KSGR, then KCLV if given, then KFKR as a tag with size 0 when
// keepRunning is true. A false or absent keepRunning writes nothing.
std::string ShortProjectFromJson(const Json& project, LibraryFiles& libraries) {
  CheckKeys(project, shortFormKeys, "a project");
  std::string out;
  WriteBlock(&out, Block{"KSGR", TextData(StringOf(Member(project, "startGroup", "a project"), "\"startGroup\""))});
  if (project.contains("coreVersion")) WriteBlock(&out, Block{"KCLV", Int32Data(IntOf(project["coreVersion"], "\"coreVersion\""))});
  if (project.value("keepRunning", false)) WriteBlock(&out, Block{"KFKR", ""});
  // The loader looks at support libraries only after a channel-library section.
  if (!project.contains("channelLibraries") && !project.contains("supportLibraries")) return out;
  // With only "supportLibraries" given, an empty channel list still writes KDDC with count 0, so
  // the support section has a channel section before it.
  WriteChannelLibraries(&out, project.value("channelLibraries", Json::array()), libraries);
  if (project.contains("supportLibraries")) WriteSupportLibraries(&out, project["supportLibraries"], libraries);
  return out;
}

// The text of a block that holds one zero-terminated UTF-8 text.
std::optional<std::string> TextOf(const Block& block) {
  // Accepts exactly one zero, as the last byte. "ab\0" gives "ab", while "", "ab", "a\0b\0" and
  // data that is not UTF-8 give nullopt.
  if (block.data.empty() || block.data.find('\0') != block.data.size() - 1 || !IsUtf8(block.data)) {
    return std::nullopt;
  }
  return block.data.substr(0, block.data.size() - 1);
}

// The short form the blocks would be built from, when they are laid out as it writes them
// and every carried library is the file of the same name in the tool's folders. The caller
// checks that it builds back to the same bytes.
std::optional<Json> ShortForm(const std::string& bytes, LibraryFiles& libraries) {
  std::vector<Block> blocks;
  for (size_t at = 0; at < bytes.size();) {
    std::optional<Block> block = ReadBlock(bytes, &at);
    // An untagged block, or bytes that do not form a block, mean this cannot be the short form.
    if (!block || block->tag.empty()) return std::nullopt;
    blocks.push_back(*block);
  }
  size_t i = 0;
  // next consumes blocks[i] only when its tag matches, so an optional block that is absent leaves
  // i where it was.
  auto next = [&](const char* tag) -> const Block* {
    return i < blocks.size() && blocks[i].tag == tag ? &blocks[i++] : nullptr;
  };
  // A count block followed by that many entries, at most one per remaining block.
  auto count = [&](const char* tag) -> std::optional<uint32_t> {
    const Block* block = next(tag);
    // The cap is the total block count, not the number remaining. A count such as 0xFFFFFFFF fails
    // here, and a smaller false count fails later at the first missing block.
    if (block == nullptr || block->data.size() != 4 || ReadU32(block->data, 0) > blocks.size()) return std::nullopt;
    return ReadU32(block->data, 0);
  };
  // A carried file: its name, size and bytes blocks; the name when the folder holds the same.
  auto carried = [&](const char* nameTag, const char* sizeTag, const char* dataTag,
                     bool channels) -> std::optional<std::string> {
    // All three blocks are fetched before the check, so a failure may leave i advanced. That does
    // no harm, because every failure abandons the short form.
    const Block* name = next(nameTag);
    const Block* size = next(sizeTag);
    const Block* data = next(dataTag);
    if (name == nullptr || size == nullptr || data == nullptr || !TextOf(*name)) return std::nullopt;
    const std::string file = *TextOf(*name);
    const bool held = channels ? libraries.ChannelFolderHolds(file, data->data)
                               : libraries.SupportFolderHolds(file, data->data);
    return held ? std::optional<std::string>(file) : std::nullopt;
  };

  Json project = Json::object();
  const Block* start = next("KSGR");
  if (start == nullptr || !TextOf(*start)) return std::nullopt;
  project["startGroup"] = *TextOf(*start);
  if (const Block* version = next("KCLV")) {
    if (version->data.size() != 4) return std::nullopt;
    // The 4 bytes are read unsigned and cast back, so FF FF FF FF becomes -1, which IntOf accepts
    // and Int32Data writes back as the same bytes.
    project["coreVersion"] = static_cast<int32_t>(ReadU32(version->data, 0));
  }
  if (next("KFKR") != nullptr) project["keepRunning"] = true;
  // Anything after the flags must begin with the channel section, matching the writer, which puts
  // support libraries only after a KDDC.
  if (i < blocks.size()) {
    const std::optional<uint32_t> channelCount = count("KDDC");
    if (!channelCount) return std::nullopt;
    Json list = Json::array();
    for (uint32_t n = 0; n < *channelCount; ++n) {
      // The version numbers and CRC that follow the GUID are computed again from the file.
      if (next("KNDB") == nullptr || blocks.size() - i < 2) return std::nullopt;
      // Skips the KNVI and KNCR blocks without looking at their tags or data. The GUID block's
      // data is not checked either; the rebuild in ProjectToJson recomputes all three, and the
      // byte comparison rejects any mismatch.
      i += 2;
      const std::optional<std::string> file = carried("KCAN", "KCAS", "KCAF", true);
      if (!file) return std::nullopt;
      Json entry = Json::object();
      entry["carry"] = *file;
      // Storing the library's own type name makes the rebuild's type check pass, so "type" is
      // always present in a dumped entry.
      entry["type"] = libraries.Channel(*file).typeName;
      list.push_back(entry);
    }
    project["channelLibraries"] = list;
    if (i < blocks.size()) {
      const std::optional<uint32_t> supportCount = count("KDGC");
      if (!supportCount) return std::nullopt;
      Json support = Json::array();
      for (uint32_t n = 0; n < *supportCount; ++n) {
        if (next("KDDF") == nullptr || next("KCRC") == nullptr) return std::nullopt;
        const std::optional<std::string> file = carried("KDLN", "KDLS", "KDLF", false);
        if (!file) return std::nullopt;
        support.push_back(Json::object({{"carry", *file}}));
      }
      project["supportLibraries"] = support;
    }
  }
  // Leftover blocks, such as an extra tag after the support list, mean the file is not laid out as
  // the writer lays it out.
  if (i != blocks.size()) return std::nullopt;
  return project;
}

}  // namespace

// Runs two passes. The short form is returned only when building it reproduces the bytes exactly;
// otherwise, or when reading a library throws SceneError, every block is dumped in file order.
Json ProjectToJson(const std::string& bytes, LibraryFiles& libraries) {
  try {
    std::optional<Json> readable = ShortForm(bytes, libraries);
    if (readable && ShortProjectFromJson(*readable, libraries) == bytes) return *readable;
  } catch (const SceneError&) {
    // A library the tool cannot read: the blocks show the project as it is.
  }
  Json project = Json::object();
  Json blocks = Json::array();
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t before = at;
    std::optional<Block> block = ReadBlock(bytes, &at);
    if (!block) {
      // Four printable bytes at the very end, with no size after them, are kept as a standalone
      // tag, so WriteBlock writes back the tag alone.
      if (LooksLikeTag(bytes, before) && bytes.size() - before == 4) {
        blocks.push_back(BlockToJson(Block{bytes.substr(before, 4), "", true}));
        at = bytes.size();
        continue;
      }
      // Any other unreadable remainder becomes one base64 "rest" entry and ends the list, so those
      // bytes survive a round trip unchanged.
      Json tail = Json::object();
      tail["rest"] = Base64Encode(bytes.substr(before));
      blocks.push_back(tail);
      break;
    }
    blocks.push_back(BlockToJson(*block));
  }
  project["blocks"] = blocks;
  return project;
}

// The presence of "blocks" chooses the block form. "rest" entries are decoded and appended raw,
// and all other entries go through BlockFromJson, so the list order is the byte order.
std::string ProjectFromJson(const Json& project, LibraryFiles& libraries) {
  if (!project.is_object()) throw SceneError("a project must be an object");
  if (!project.contains("blocks")) return ShortProjectFromJson(project, libraries);
  CheckKeys(project, {"file", "blocks"}, "a project written as blocks");
  std::string out;
  for (const Json& block : project["blocks"]) {
    if (block.is_object() && block.contains("rest")) {
      std::optional<std::string> bytes = Base64Decode(StringOf(block["rest"], "\"rest\""));
      if (!bytes) throw SceneError("\"rest\" holds characters that are not base64");
      out += *bytes;
      continue;
    }
    WriteBlock(&out, BlockFromJson(block));
  }
  return out;
}
