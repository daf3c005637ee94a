// File change detection for --watch.
#include "file_watch.h"

#include <sys/stat.h>

// A file that cannot be stat'ed gives a default Stamp with exists false. Deleting or recreating a
// file therefore differs from its earlier stamp. Times are compared in nanoseconds.
FileWatch::Stamp FileWatch::StampOf(const std::string& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return Stamp{};
  return Stamp{true,
               static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
               static_cast<uint64_t>(status.st_size)};
}

void FileWatch::Watch(const std::vector<std::string>& files) {
  files_ = files;
  stamps_.clear();
  for (const std::string& file : files_) stamps_.push_back(StampOf(file));
}

std::string FileWatch::Changed() const {
  for (size_t i = 0; i < files_.size(); ++i) {
    // Files are checked in Watch order. stamps_ is not updated, so a changed file keeps being
    // reported until Watch is called again.
    if (!(StampOf(files_[i]) == stamps_[i])) return files_[i];
  }
  return "";
}
