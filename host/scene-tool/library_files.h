// The library files a project carries, read at build time: channel libraries from the
// tool's channels folder and support libraries from the "3rd" folder beside it (or from a
// full path), each with what the project file stores about it: the type record's GUID and
// version numbers, and the CRC the engine's file loader computes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class PrivateEngine;

struct LibraryFile {
  std::string name;      // the file name it is installed under
  std::string data;      // the file's bytes
  int32_t crc = 0;       // as the engine's file loader computes it
  std::string guid;      // channel libraries: the type GUID (16 stored bytes)
  int32_t version[3] = {};
  std::string typeName;  // channel libraries: the type record's name
};

class LibraryFiles {
 public:
  explicit LibraryFiles(std::string channelsFolder);  // host path
  ~LibraryFiles();

  // The library named by `carry` (a file of the channels folder, or a path), with its type
  // record; throws SceneError when it cannot be read or holds no channel type of this core.
  LibraryFile Channel(const std::string& carry);
  // The support library named by `carry` (a file of the "3rd" folder, or a path).
  LibraryFile Support(const std::string& carry);

  // Whether the channels folder ("3rd" folder) holds the file `name` with exactly `data`.
  bool ChannelFolderHolds(const std::string& name, const std::string& data) const;
  bool SupportFolderHolds(const std::string& name, const std::string& data) const;

 private:
  LibraryFile Read(const std::string& folder, const std::string& carry);
  int32_t Crc(const std::string& hostPath);

  std::string channelsFolder_;
  std::string supportFolder_;
  std::map<std::string, LibraryFile> channels_, support_;  // by `carry`, read once
  std::unique_ptr<PrivateEngine> engine_;  // started at the first CRC
};
