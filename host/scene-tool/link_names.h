// The names of the link positions of channel types ("Objects", "Camera"), read from channels
// that a private engine makes by type: an engine over the channels folder with a scratch
// install directory, so that nothing is written beside the libraries.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// For each type GUID (16 stored bytes) that could be made, its position names in order.
std::map<std::string, std::vector<std::string>> ReadLinkNames(const std::string& channelsFolder,
                                                              const std::set<std::string>& types);
