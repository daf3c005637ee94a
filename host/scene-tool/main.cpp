// kelvane-scene: compiles scenes written as JSON into group and project files, dumps those
// files as JSON, and draws a group's channel graph.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "graph_dot.h"
#include "group_file.h"
#include "library_files.h"
#include "link_names.h"
#include "project_file.h"
#include "scene_json.h"
#include "type_catalogue.h"

// Passed to posix_spawnp so that dot inherits this process's environment.
extern char** environ;

namespace {

// 1 means the requested work failed; 2 means the command line was wrong.
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

void Say(const std::string& text) { std::fprintf(stderr, "kelvane-scene: %s\n", text.c_str()); }

const char* const usage =
    "Usage: kelvane-scene build SCENE.json -o DIR   write the scene's group and project files\n"
    "       kelvane-scene dump FILE                 print a group or project file as JSON\n"
    "       kelvane-scene graph FILE [--svg OUT]    print a group's channel graph as DOT\n"
    "                                               (or render it as SVG with Graphviz)\n"
    "       kelvane-scene types                     list the channel types and their link positions\n"
    "Options: --channels DIR  the channels folder whose types name channels and whose\n"
    "                         libraries a project carries (support libraries: the 3rd\n"
    "                         folder beside it; default: the channels folder beside\n"
    "                         this program)\n";

// Unlike the library reader, this does not require a regular file. Success is a good stream or one
// that stopped at end of file.
bool ReadBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

// JSON for reading: lists of plain values and objects of plain values (blocks, links) on one
// line, everything else indented.
bool IsFlat(const Json& value) {
  // Arrays are flat when every item is plain. Objects are flat with at most 4 members, where a
  // structured member may only be an array of up to 16 plain values. So {"a":1,"b":[1,2]} is flat,
  // [{"a":1}] is not, and an object of 5 plain members is not.
  if (!value.is_structured()) return true;
  for (const Json& item : value) {
    if (!item.is_structured()) continue;
    // A block with a short list of values stays on one line as well.
    if (value.is_array() || !item.is_array() || item.size() > 16) return false;
    for (const Json& inner : item) {
      if (inner.is_structured()) return false;
    }
  }
  return value.is_array() || value.size() <= 4;
}

void Pretty(const Json& value, int indent, std::string* out) {
  // A flat value is dumped compactly, then a blank is added after each ',' or ':' outside strings.
  // Escape tracking keeps \" from ending a string, so {"a":"x,y","b":1} becomes {"a": "x,y", "b":
  // 1}.
  if (IsFlat(value) && value.is_structured()) {
    std::string line = value.dump();
    // nlohmann's compact form has no blanks; put one after each separator outside texts.
    std::string spaced;
    bool inText = false, escaped = false;
    for (const char c : line) {
      spaced.push_back(c);
      if (inText) {
        if (escaped) escaped = false;
        else if (c == '\\') escaped = true;
        else if (c == '"') inText = false;
      } else if (c == '"') {
        inText = true;
      } else if (c == ',' || c == ':') {
        spaced.push_back(' ');
      }
    }
    *out += spaced;
    return;
  }
  if (!value.is_structured()) {
    *out += value.dump();
    return;
  }
  // Each nesting level indents 2 more spaces than its parent. Keys go through Json::dump so quotes
  // and escapes in them are written correctly.
  const std::string pad(static_cast<size_t>(indent + 2), ' ');
  const bool object = value.is_object();
  *out += object ? "{\n" : "[\n";
  size_t n = 0;
  for (auto it = value.begin(); it != value.end(); ++it, ++n) {
    *out += pad;
    if (object) *out += Json(it.key()).dump() + ": ";
    Pretty(*it, indent + 2, out);
    *out += n + 1 < value.size() ? ",\n" : "\n";
  }
  *out += std::string(static_cast<size_t>(indent), ' ') + (object ? "}" : "]");
}

// Gives a 1-based line by counting newlines before `offset`. Offsets past the end count the whole
// text.
int LineAt(const std::string& text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// A file name inside the output folder: no folders, no way out of it.
bool SafeFileName(const std::string& name) {
  // Refuses empty names, either separator, "." and "..", and embedded NUL, so joining with the
  // output folder stays one level inside it.
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name != "." && name != ".." && name.find('\0') == std::string::npos;
}

// Reads the Linux /proc link. If that fails, "." is used, so the default channels folder becomes
// relative to the current directory.
std::string ExecutableFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

// Every output is built in memory before anything is written, so any scene error writes no file. A
// write failure later can still leave earlier files written.
int Build(const std::string& scenePath, const std::string& outputDir, const TypeCatalogue& types,
          LibraryFiles& libraries) {
  std::string text;
  if (!ReadBytes(scenePath, &text)) {
    Say("cannot read " + scenePath);
    return exitFailed;
  }
  Json scene;
  try {
    scene = Json::parse(text);
  } catch (const Json::parse_error& error) {
    // The parser's byte count is turned into a 0-based offset, with zero guarded, so the reported
    // line is where parsing stopped.
    Say(scenePath + ":" + std::to_string(LineAt(text, error.byte > 0 ? error.byte - 1 : 0)) +
        ": not valid JSON: " + error.what());
    return exitFailed;
  }
  std::vector<std::pair<std::string, std::string>> outputs;  // file name, bytes
  try {
    if (!scene.is_object() || (!scene.contains("groups") && !scene.contains("project"))) {
      throw SceneError("a scene is an object with \"groups\" and/or \"project\"");
    }
    // Gives the item's "file" name after checking that it is a string and a plain file name.
    // Errors name `what`, such as "a group" or "the project".
    auto fileOf = [](const Json& item, const char* what) {
      if (!item.is_object() || !item.contains("file") || !item["file"].is_string()) {
        throw SceneError(std::string(what) + " needs a \"file\" name");
      }
      const std::string file = item["file"].get<std::string>();
      if (!SafeFileName(file)) throw SceneError("\"" + file + "\" is not a plain file name", "\"" + file + "\"");
      return file;
    };
    if (scene.contains("groups")) {
      if (!scene["groups"].is_array()) throw SceneError("\"groups\" must be a list");
      for (const Json& group : scene["groups"]) {
        const std::string file = fileOf(group, "a group");
        try {
          outputs.emplace_back(file, GroupFromJson(group, types));
        } catch (const SceneError& error) {
          // Errors from a group are prefixed with its file name and keep their locate text for
          // line lookup. Project errors below are not prefixed.
          throw SceneError(file + ": " + error.what(), error.locate);
        }
      }
    }
    if (scene.contains("project")) {
      const std::string file = fileOf(scene["project"], "the project");
      outputs.emplace_back(file, ProjectFromJson(scene["project"], libraries));
    }
    // Groups and the project share one name space, so a group and the project with the same "file"
    // also collide.
    for (size_t i = 0; i < outputs.size(); ++i) {
      for (size_t j = i + 1; j < outputs.size(); ++j) {
        if (outputs[i].first == outputs[j].first) {
          throw SceneError("the file " + outputs[i].first + " is written twice", "\"" + outputs[i].first + "\"");
        }
      }
    }
  } catch (const Json::exception& error) {
    // A value of the wrong kind where the tool reads it with a default (a flag given as text).
    Say(scenePath + ": " + error.what());
    return exitFailed;
  } catch (const SceneError& error) {
    // `locate` is a snippet of scene text. Its first occurrence gives the line, which may be an
    // earlier, unrelated place holding the same text.
    const size_t found = error.locate.empty() ? std::string::npos : text.find(error.locate);
    Say(scenePath + (found != std::string::npos ? ":" + std::to_string(LineAt(text, found)) : "") +
        ": " + error.what());
    return exitFailed;
  }
  std::error_code code;
  // A failure here is ignored; it shows up as a write failure below.
  std::filesystem::create_directories(outputDir, code);
  for (const auto& [file, bytes] : outputs) {
    const std::filesystem::path path = std::filesystem::path(outputDir) / file;
    // Each file is written under a ".tmp" name and then renamed, so the final name never holds a
    // partial file.
    const std::string temporary = path.string() + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The comma expression runs the rename and then tests its error code. On either failure the
    // temporary file is removed.
    if (!out || (std::filesystem::rename(temporary, path, code), code)) {
      std::filesystem::remove(temporary, code);
      Say("cannot write " + path.string());
      return exitFailed;
    }
  }
  return 0;
}

// The JSON document of one file: a group or a project.
bool DumpDocument(const std::string& path, const TypeCatalogue& types, LibraryFiles& libraries,
                  Json* document) {
  std::string bytes;
  if (!ReadBytes(path, &bytes)) {
    Say("cannot read " + path);
    return false;
  }
  // The document takes the same shape as build's input, so a dumped file can be fed back to build.
  const std::string file = std::filesystem::path(path).filename().string();
  *document = Json::object();
  // Anything that is not recognised as a group is parsed as a project.
  if (IsGroupFile(bytes)) {
    Json group = Json::object();
    group["file"] = file;
    const Json parsed = GroupToJson(bytes, types);
    for (const auto& [key, value] : parsed.items()) group[key] = value;
    (*document)["groups"] = Json::array({group});
  } else {
    Json project = Json::object();
    project["file"] = file;
    const Json parsed = ProjectToJson(bytes, libraries);
    for (const auto& [key, value] : parsed.items()) project[key] = value;
    (*document)["project"] = project;
  }
  return true;
}

// The pipe's read end becomes dot's standard input, and the child closes the write end. The parent
// closes the read end, writes all the DOT text in one call, then waits. A short write or a nonzero
// exit counts as failure.
int RenderSvg(const std::string& dot, const std::string& output) {
  int input[2];
  if (pipe(input) != 0) return exitFailed;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  // The option and the path form one argument, as "-oOUT".
  std::string outputOption = "-o" + output;
  char program[] = "dot";
  char format[] = "-Tsvg";
  char* argv[] = {program, format, outputOption.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "dot", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  if (spawned != 0) {
    close(input[1]);
    Say("Graphviz's dot program is not installed; print the DOT text without --svg instead");
    return exitFailed;
  }
  const ssize_t written = write(input[1], dot.data(), dot.size());
  close(input[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (written != static_cast<ssize_t>(dot.size()) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Say("dot could not render " + output);
    return exitFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Options may come anywhere, and a repeated option keeps its last value. A lone "-" counts as
  // positional.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string channels = (std::filesystem::path(ExecutableFolder()) / "channels").string();
  std::string output, svg;
  std::vector<std::string> positional;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (arg == "-o" || arg == "--channels" || arg == "--svg") {
      if (i + 1 >= arguments.size()) {
        Say(arg + " needs a value");
        return exitUsage;
      }
      (arg == "-o" ? output : arg == "--svg" ? svg : channels) = arguments[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      Say("unknown option " + arg);
      return exitUsage;
    } else {
      positional.push_back(arg);
    }
  }
  // "types" is accepted only as the sole positional word; -o and --svg are ignored there.
  if (positional.size() == 1 && positional[0] == "types") {
    TypeCatalogue types;
    types.Scan(channels);
    const std::set<std::string> all = types.Guids();
    const auto positions = ReadLinkNames(channels, all);
    for (const std::string& guid : all) {
      std::printf("%s  %s\n", GuidText(guid).c_str(), types.NameOf(guid).c_str());
      auto found = positions.find(guid);
      if (found == positions.end()) continue;
      for (size_t p = 0; p < found->second.size(); ++p) {
        std::printf("    position %zu: %s\n", p, found->second[p].c_str());
      }
    }
    return 0;
  }
  // Every other command takes exactly one file, and build also needs -o.
  if (positional.size() != 2 || (positional[0] == "build" && output.empty()) ||
      (positional[0] != "build" && positional[0] != "dump" && positional[0] != "graph")) {
    std::fputs(usage, stderr);
    return exitUsage;
  }
  TypeCatalogue types;
  types.Scan(channels);
  // The libraries are also needed by dump and graph, because ProjectToJson takes them when the
  // file is a project.
  LibraryFiles libraries(channels);
  const std::string& command = positional[0];
  if (command == "build") return Build(positional[1], output, types, libraries);
  Json document;
  if (!DumpDocument(positional[1], types, libraries, &document)) return exitFailed;
  if (command == "dump") {
    std::string text;
    Pretty(document, 0, &text);
    std::fputs((text + "\n").c_str(), stdout);
    return 0;
  }
  if (!document.contains("groups")) {
    Say(positional[1] + " is not a group file");
    return exitFailed;
  }
  // The position names of the group's types label the links.
  Json& group = document["groups"][0];
  std::set<std::string> guids;
  for (const Json& channel : group.value("channels", Json::array())) {
    std::string guid;
    if (channel.is_object() && channel.contains("type") && types.GuidOf(channel["type"].get<std::string>(), &guid)) {
      guids.insert(guid);
    }
  }
  const auto positionNames = ReadLinkNames(channels, guids);
  for (Json& channel : group["channels"]) {
    std::string guid;
    if (!channel.is_object() || !channel.contains("links") || !types.GuidOf(channel["type"].get<std::string>(), &guid)) continue;
    auto found = positionNames.find(guid);
    if (found == positionNames.end()) continue;
    for (Json& link : channel["links"]) {
      if (!link.contains("position") || !link["position"].is_number_integer()) continue;
      const int64_t position = link["position"].get<int64_t>();
      // Names are added only for positions within the type's list whose names are not empty.
      if (position >= 0 && position < static_cast<int64_t>(found->second.size()) && !found->second[position].empty()) {
        link["positionName"] = found->second[position];
      }
    }
  }
  // The group file's own name, without folders, goes to GroupToDot.
  const std::string dot = GroupToDot(group, std::filesystem::path(positional[1]).filename().string());
  if (svg.empty()) {
    std::fputs(dot.c_str(), stdout);
    return 0;
  }
  return RenderSvg(dot, svg);
}
