// Hux_FileLoaderChannel: files are read whole into memory; every read is bounded by the
// buffer and by the caller's destination.
#include "file_loader_channel.h"

#include <climits>
#include <cstring>

#include "platform/files.h"
#include "runtime/engine_interface.h"
#include "tag_encoding.h"
#include "sdk/plugin_exports.h"
#include "sdk/report.h"

ChannelType Hux_FileLoaderChannel::Type() {
  return MakeChannelType("File Loader", fileLoaderTypeGuid);
}

ChannelType Hux_FileLoaderChannel::GetChannelType() { return Type(); }

// The two-argument report is used only when there is a detail to pass.
void Hux_FileLoaderChannel::Report(const char* text, const char* detail) {
  if (detail != nullptr) {
    ReportError(engineInterface, text, detail);
  } else {
    ReportError(engineInterface, text);
  }
}

// The previous buffer and attributes are dropped first, so any failure leaves the loader empty
// rather than holding the last file.
bool Hux_FileLoaderChannel::LoadFile(const char* path) {
  reader.Clear();
  attributes = 0;
  if (path == nullptr) return false;
  auto content = platform::readWholeFile(path);
  if (!content) return false;
  // GetBufferSize reports the size as an int, so a file larger than INT_MAX is refused.
  if (content->size() > static_cast<size_t>(INT_MAX)) {
    Report("Hux_FileLoaderChannel::LoadFile: File too large:", path);
    return false;
  }
  reader.Take(std::move(*content));
  // Attributes that cannot be read count as 0.
  attributes = platform::fileAttributes(path).value_or(0);
  return true;
}

// A null pointer or a size of 0 or less empties the reader. keepCopy is passed to the reader as
// given.
void Hux_FileLoaderChannel::SetBuffer(char* data, int size, bool keepCopy) {
  attributes = 0;
  if (data == nullptr || size <= 0) {
    reader.Clear();
    return;
  }
  reader.Assign(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size), keepCopy);
}

void Hux_FileLoaderChannel::SetBufferChar(const char* text) {
  attributes = 0;
  if (text == nullptr) {
    reader.Clear();
    return;
  }
  // The terminator is not part of the buffer, so "abc" gives 3 bytes.
  reader.Assign(reinterpret_cast<const uint8_t*>(text), std::strlen(text), true);
}

bool Hux_FileLoaderChannel::CheckHeader(const char* tag, bool enter) {
  return reader.CheckHeader(tag, enter);
}

bool Hux_FileLoaderChannel::GetInfoIfTag(const char* tag) { return reader.MatchTag(tag); }

// Returns 0 both for an empty block and when no block is at the position. With enter, the reader
// steps into the block instead of past it.
unsigned long Hux_FileLoaderChannel::GetSizeDataBlock(bool enter) {
  auto block = reader.CurrentBlock();
  if (!block) return 0;
  if (enter) reader.Enter(*block);
  return block->size;
}

// Copies only when the whole block fits. A 12-byte block into 16 bytes is copied, and the position
// moves past the block. A 16-byte block into 12 bytes is reported, nothing is copied, and the
// position stays.
bool Hux_FileLoaderChannel::CopyTagDataToPointer(void* destination,
                                                 unsigned long destinationSize) {
  auto block = reader.CurrentBlock();
  if (!block) {
    Report("Hux_FileLoaderChannel::CopyTagDataToPointer: No data block at the reading position");
    return false;
  }
  if (block->size > destinationSize || (destination == nullptr && block->size > 0)) {
    Report("Hux_FileLoaderChannel::CopyTagDataToPointer: Data block larger than its destination");
    return false;
  }
  if (block->size > 0) std::memcpy(destination, reader.Data() + block->data, block->size);
  reader.MovePast(*block);
  return true;
}

const char* Hux_FileLoaderChannel::GetBuffer() {
  return reinterpret_cast<const char*>(reader.AtPosition());
}

void Hux_FileLoaderChannel::AddBufferPos(int n) { reader.Move(n); }
int Hux_FileLoaderChannel::GetBufferSize() { return static_cast<int>(reader.Size()); }
unsigned long Hux_FileLoaderChannel::GetAttributes() { return attributes; }

// Computes the checksum over the whole buffer whatever the reading position, and reinterprets the
// unsigned result as an int.
int Hux_FileLoaderChannel::GetCRC() {
  return static_cast<int>(tagvault::Crc32(reader.Data(), reader.Size()));
}

// Files are always read whole; there is no block size to tune.
void Hux_FileLoaderChannel::SetBlockSize(unsigned long) {}
void Hux_FileLoaderChannel::ResetPosition() { reader.Rewind(); }

// tag must hold tagSize + 1 bytes, the last for the terminator. Fails when fewer than tagSize
// bytes remain.
bool Hux_FileLoaderChannel::GetTagData(char* tag) {
  if (tag == nullptr || reader.Size() - reader.Position() < tagvault::tagSize) return false;
  std::memcpy(tag, reader.AtPosition(), tagvault::tagSize);
  tag[tagvault::tagSize] = '\0';
  return true;
}

bool Hux_FileLoaderChannel::GotoTag(const char* tag) { return reader.FindTag(tag); }
// Also true when the position has moved beyond the size.
bool Hux_FileLoaderChannel::GetIfEndOfFile() { return reader.Position() >= reader.Size(); }

void Hux_FileLoaderChannel::SkipCurrentTag() {
  if (auto block = reader.CurrentBlock()) reader.MovePast(*block);
}

// Addresses are remembered only: this loader reads local files and memory.
void Hux_FileLoaderChannel::SetURL(const char* address) { url = address ? address : ""; }
// There is no cache: every lookup misses and nothing is stored.
bool Hux_FileLoaderChannel::CheckULRCache(const char*) { return false; }
bool Hux_FileLoaderChannel::SaveURLToCache(const char*) { return false; }
const char* Hux_FileLoaderChannel::GetChacheFileNameFromURL(const char*) { return nullptr; }
void Hux_FileLoaderChannel::StopLoading() {}
