// Reading the carried libraries of a project file: every KCAN/KCAF (channel library) and
// KDLN/KDLF (support library) pair in the stream of tagged blocks.
#include "carried_libraries.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Four bytes at `at` count as a tag only if each is printable ASCII from 0x21 to 0x7E. `at` must
// not exceed the size, because the subtraction is unsigned.
bool IsTag(const std::string& bytes, size_t at) {
  if (bytes.size() - at < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(bytes[at + i]);
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

// Little-endian: the bytes 10 00 00 00 read as 16.
uint32_t ReadSize(const std::string& bytes, size_t at) {
  uint32_t size = 0;
  for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(bytes[at + i]);
  return size;
}

}  // namespace

// Each block is an optional 4-byte tag, then a 4-byte size, then that many data bytes. Blocks are
// walked in order until the end.
bool ReadCarriedLibraries(const std::string& path, std::vector<CarriedLibrary>* libraries,
                          std::string* error) {
  std::string bytes;
  if (!ReadFile(path, &bytes)) {
    *error = "cannot read " + path;
    return false;
  }
  // A compressed file begins with ZMTF, and its blocks cannot be walked.
  if (bytes.compare(0, 4, "ZMTF") == 0) {
    *error = "the project file is translated (compressed); its libraries cannot be checked";
    return false;
  }
  std::string pendingName, pendingFolder;
  size_t at = 0;
  while (at < bytes.size()) {
    std::string tag;
    // Tag-like bytes are taken as a tag only when a size follows that fits in the rest. Otherwise
    // they are read as the size of an untagged block, which gives an empty tag.
    if (IsTag(bytes, at) && bytes.size() - at >= 8 && ReadSize(bytes, at + 4) <= bytes.size() - at - 8) {
      tag = bytes.substr(at, 4);
      at += 4;
    } else if (IsTag(bytes, at) && bytes.size() - at == 4) {
      break;  // a stand-alone tag at the end
    }
    // A size that runs past the end stops the walk with the byte offset in the error.
    if (bytes.size() - at < 4 || ReadSize(bytes, at) > bytes.size() - at - 4) {
      *error = "the project file's blocks are damaged at byte " + std::to_string(at);
      return false;
    }
    const uint32_t size = ReadSize(bytes, at);
    const std::string data = bytes.substr(at + 4, size);
    at += 4 + size;
    // A name block is remembered up to its first NUL. The next KCAF/KDLF block is paired with it
    // and then clears it. A file block with no name before it is skipped, and a second name block
    // replaces the first.
    if (tag == "KCAN" || tag == "KDLN") {
      pendingName = data.substr(0, data.find('\0'));
      pendingFolder = tag == "KCAN" ? "channels" : "3rd";
    } else if ((tag == "KCAF" || tag == "KDLF") && !pendingName.empty()) {
      libraries->push_back(CarriedLibrary{pendingFolder, pendingName, data});
      pendingName.clear();
    }
  }
  return true;
}

std::vector<CarriedLibrary> LibrariesToInstall(const std::vector<CarriedLibrary>& libraries,
                                               const std::string& installDir) {
  std::vector<CarriedLibrary> differing;
  for (const CarriedLibrary& library : libraries) {
    std::string installed;
    const auto path = std::filesystem::path(installDir) / library.folder / library.name;
    // An installed file that is missing or unreadable counts as differing.
    if (!ReadFile(path.string(), &installed) || installed != library.data) differing.push_back(library);
  }
  return differing;
}
