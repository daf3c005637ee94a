// Containment of library paths in the install directory's channels and "3rd" folders,
// compared component by component on the path text.
#include "runtime/install_folders.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The lower-case components of an engine path; a leading drive is the first component.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// The engine's one drive: a path that starts at the root without a drive is on it.
std::string WithDrive(const std::string& path) {
  if (!HasDrive(path) && !path.empty() && IsSeparator(path[0])) return "Z:" + path;
  return path;
}

}  // namespace

bool IsInPluginFolders(const char* path, const char* installDir, bool thirdPartyToo) {
  if (path == nullptr || installDir == nullptr || path[0] == '\0') return false;
  std::string full = path;
  if (HasDrive(full) && (full.size() == 2 || !IsSeparator(full[2]))) return false;  // "Z:a"
  if (!HasDrive(full) && !IsSeparator(full[0])) full = std::string(installDir) + "\\" + full;
  const std::vector<std::string> file = Components(WithDrive(full));
  const std::vector<std::string> install = Components(WithDrive(installDir));
  // Install directory, the folder, and at least the file name below it.
  if (file.size() < install.size() + 2) return false;
  for (size_t i = 0; i < install.size(); ++i) {
    if (file[i] != install[i]) return false;
  }
  for (size_t i = install.size(); i < file.size(); ++i) {
    if (file[i] == "." || file[i] == "..") return false;
  }
  const std::string& folder = file[install.size()];
  return folder == "channels" || (thirdPartyToo && folder == "3rd");
}
