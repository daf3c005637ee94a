// Hux_FileSaverChannel: the stream is written through the platform's whole-file write
// (temporary file and rename), so a failed save leaves the previous file as it was.
#include "file_saver_channel.h"

#include <climits>
#include <cstring>

#include "platform/files.h"
#include "runtime/engine_interface.h"
#include "tag_encoding.h"
#include "sdk/plugin_exports.h"
#include "sdk/report.h"

namespace {

// The folder part of an engine path, or "" for a bare name.
std::string FolderOf(const std::string& path) {
  // Keeps the trailing separator: "data\scene.grp" gives "data\" and "scene.grp" gives "".
  size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

}  // namespace

ChannelType Hux_FileSaverChannel::Type() {
  return MakeChannelType("File Saver", fileSaverTypeGuid);
}

ChannelType Hux_FileSaverChannel::GetChannelType() { return Type(); }

void Hux_FileSaverChannel::Report(const char* text, const char* detail) {
  ReportError(engineInterface, text, detail);
}

// State is reset first, so a refused open leaves no target and Append then takes nothing. The
// folder must exist as a directory, and an existing file must be neither read-only nor a
// directory.
bool Hux_FileSaverChannel::OpenSaveFile(const char* path, bool append) {
  target = Target::none;
  content.clear();
  fileName.clear();
  if (path == nullptr || path[0] == '\0') return false;
  std::string name = path;
  std::string folder = FolderOf(name);
  if (!folder.empty()) {
    auto folderAttributes = platform::fileAttributes(folder);
    if (!folderAttributes || !(*folderAttributes & platform::fileAttributeDirectory)) return false;
  }
  auto fileAttributes = platform::fileAttributes(name);
  if (fileAttributes && (*fileAttributes & (platform::fileAttributeReadOnly |
                                            platform::fileAttributeDirectory))) {
    return false;
  }
  // When appending to an existing file, its bytes are read now and written back with the new data
  // at close. A file that does not exist yet is simply created.
  if (append && fileAttributes) {
    auto previous = platform::readWholeFile(name);
    if (!previous) return false;
    content = std::move(*previous);
  }
  fileName = name;
  target = Target::file;
  return true;
}

// Returns the number of bytes taken, or 0 when nothing is open or the total would pass INT_MAX,
// the largest size GetBufferSize can report. The total is tested by subtraction so the test itself
// cannot overflow.
int Hux_FileSaverChannel::Append(const void* data, size_t size) {
  if (target == Target::none || (data == nullptr && size > 0)) return 0;
  if (size > static_cast<size_t>(INT_MAX) || content.size() > static_cast<size_t>(INT_MAX) - size) {
    return 0;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  content.insert(content.end(), bytes, bytes + size);
  return static_cast<int>(size);
}

// Only the first tagSize characters are written, and a shorter tag writes nothing.
int Hux_FileSaverChannel::SaveTag(const char* tag) {
  if (tag == nullptr || std::strlen(tag) < tagvault::tagSize) return 0;
  return Append(tag, tagvault::tagSize);
}

// The size is written as a 32-bit little-endian field, so larger sizes are refused.
int Hux_FileSaverChannel::SaveBlockSize(unsigned long size) {
  if (size > UINT32_MAX) return 0;
  uint8_t field[tagvault::sizeFieldSize];
  tagvault::WriteLittleEndian32(static_cast<uint32_t>(size), field);
  return Append(field, sizeof field);
}

int Hux_FileSaverChannel::SaveDataToFile(const void* data, unsigned long size) {
  return Append(data, size);
}

// Only a file target writes. The target is cleared before writing, so a second close returns
// false, and the collected bytes are dropped either way.
bool Hux_FileSaverChannel::CloseSaveFile() {
  if (target != Target::file) return false;
  target = Target::none;
  bool written = platform::writeWholeFile(fileName, content);
  if (!written) Report("Hux_FileSaverChannel::CloseSaveFile: Error writing file:", fileName.c_str());
  content.clear();
  return written;
}

const char* Hux_FileSaverChannel::GetSaveingFileName() {
  return fileName.empty() ? nullptr : fileName.c_str();
}

// Opening memory always succeeds and discards any content collected for a file.
bool Hux_FileSaverChannel::OpenMemory() {
  content.clear();
  fileName.clear();
  target = Target::memory;
  return true;
}

// The written bytes stay readable through GetBuffer until the next open.
void Hux_FileSaverChannel::CloseMemory() {
  if (target == Target::memory) target = Target::none;
}

const char* Hux_FileSaverChannel::GetBuffer() {
  return reinterpret_cast<const char*>(content.data());
}

int Hux_FileSaverChannel::GetBufferSize() { return static_cast<int>(content.size()); }
