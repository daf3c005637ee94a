// Notices when one of a set of files changes on disk (modification time or size).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileWatch {
 public:
  // Starts watching these files as they are now.
  void Watch(const std::vector<std::string>& files);
  // The first file that changed since Watch, or "" when none did.
  std::string Changed() const;
  const std::vector<std::string>& Files() const { return files_; }

 private:
  struct Stamp {
    bool exists = false;
    int64_t modified = 0;
    uint64_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& file);

  std::vector<std::string> files_;
  std::vector<Stamp> stamps_;
};
