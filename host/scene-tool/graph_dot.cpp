// Drawing a group as DOT.
#include "graph_dot.h"

#include <map>

namespace {

// The text is wrapped in double quotes, with backslash escapes before " and \. A newline becomes
// the two characters \n, which DOT shows as a line break in a label. For example, a"b becomes
// "a\"b".
std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted.push_back('\\');
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    quoted.push_back(c);
  }
  return quoted + "\"";
}

}  // namespace

// There are two passes over the channels. The first writes the nodes and fills `ids`; the second
// writes the link edges. This lets a link point to a channel that comes later in the list.
std::string GroupToDot(const Json& group, const std::string& title) {
  std::string dot = "digraph " + Quote(title) + " {\n";
  dot += "  rankdir=LR;\n  node [shape=box, fontname=\"Helvetica\"];\n  edge [fontname=\"Helvetica\", fontsize=10];\n";
  // A group that GroupToJson kept as "raw" has no channels, so the result is an empty graph
  // carrying a DOT comment.
  if (!group.contains("channels")) return dot + "  // the group's layout is not readable\n}\n";
  // Node ids by the references the JSON uses ("Name" or "#index").
  std::map<std::string, std::string> ids;
  const Json& channels = group["channels"];
  for (size_t slot = 0; slot < channels.size(); ++slot) {
    const Json& channel = channels[slot];
    if (channel.is_null()) continue;
    // The node id comes from "index" when present and from the slot otherwise, the same default
    // GroupFromJson uses. Slot 2 with no index becomes c2, and null slots get no node.
    const int64_t index = channel.value("index", static_cast<int64_t>(slot));
    const std::string id = "c" + std::to_string(index);
    // A missing name defaults to " ", the name GroupFromJson writes for an unnamed channel, and
    // the label shows "(no name)". The map gets both the name and the "#index" form, so when two
    // channels share a name the later one takes the name's entry.
    const std::string name = channel.value("name", std::string(" "));
    ids["#" + std::to_string(index)] = id;
    ids[name] = id;
    const std::string interface = channel.value("interface", std::string("normal"));
    std::string label = (name == " " ? std::string("(no name)") : name) + "\n" +
                        channel.value("type", std::string("?"));
    std::string style;
    // The interface names come from group_file's table. A channel that is neither public nor a
    // parameter gets no extra style.
    if (interface == "public" || interface == "public custom get") style = ", style=bold";
    if (interface == "public call") style = ", style=dashed";
    if (interface == "parameter") style = ", shape=ellipse";
    // The start channel is matched by either of its reference forms, because GroupToJson writes a
    // name only when it is unique and "#index" otherwise.
    const bool start = group.contains("start") &&
                       (group["start"] == Json(name) || group["start"] == Json("#" + std::to_string(index)));
    if (start) style += ", peripheries=2";
    dot += "  " + id + " [label=" + Quote(label) + style + "];\n";
    // A public call gets an extra note node, with the target channel, file and pool, and a dashed
    // edge to it. Its id "call<index>" cannot clash with channel ids, which start with "c"
    // followed by digits.
    if (interface == "public call" && channel.contains("publicCall") &&
        channel["publicCall"].contains("target")) {
      const Json& call = channel["publicCall"];
      const std::string target = "call" + std::to_string(index);
      dot += "  " + target + " [shape=note, label=" +
             Quote(call.value("target", std::string()) + "\nin " + call.value("file", std::string()) +
                   " (" + call.value("pool", std::string()) + ")") +
             "];\n";
      dot += "  " + id + " -> " + target + " [style=dashed, label=\"public call\"];\n";
    }
  }
  for (size_t slot = 0; slot < channels.size(); ++slot) {
    const Json& channel = channels[slot];
    // The second pass runs over the same slots, this time only for edges.
    if (channel.is_null() || !channel.contains("links")) continue;
    const int64_t index = channel.value("index", static_cast<int64_t>(slot));
    const std::string id = "c" + std::to_string(index);
    for (const Json& link : channel["links"]) {
      // A link without "to", which GroupToJson gives to a target of -1, and a reference that names
      // no node are both skipped, so they draw no edge.
      if (!link.contains("to")) continue;
      const std::string to = link["to"].get<std::string>();
      auto target = ids.find(to);
      if (target == ids.end()) continue;
      // The label is the position name when given, else "position N" from the raw number, else no
      // label.
      std::string label = link.contains("positionName") ? link["positionName"].get<std::string>()
                          : link.contains("position") ? "position " + link["position"].dump()
                                                      : std::string();
      dot += "  " + id + " -> " + target->second + (label.empty() ? "" : " [label=" + Quote(label) + "]") + ";\n";
    }
  }
  return dot + "}\n";
}
