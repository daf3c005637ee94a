// Record blocks of plug-ins: flags and the messages of bad blocks.
#include "sdk/record.h"

#include "sdk/report.h"

// Hands every result back unchanged so a load can wrap its read in one call. Only bad produces a
// message, and without an engine even that is dropped.
BlockRead ReportBadBlock(ZylFileLoader& loader, const char* tag, BlockRead read) {
  if (read == BlockRead::bad) ReportError(loader.engineInterface, "Block of the wrong size:", tag);
  return read;
}

bool SaveFlag(ZylFileSaver& saver, const char* tag, bool flag) {
  // Stored as a one-byte value block, so a block of any other size loads as bad.
  const uint8_t byte = flag ? 1 : 0;
  return SaveValue(saver, tag, byte);
}

BlockRead LoadFlag(ZylFileLoader& loader, const char* tag, bool& flag) {
  // Seeding the byte from the current flag and copying it back only on read keeps the member when
  // the block is missing or bad.
  uint8_t byte = flag ? 1 : 0;
  const BlockRead read = LoadValue(loader, tag, byte);
  if (read == BlockRead::read) flag = byte != 0;
  return read;
}

namespace record_detail {

bool ArrayFits(ZylFileLoader& loader, const char* tag, size_t bytes) {
  // The exact byte count must match, so LoadArray allocates nothing for a block that disagrees.
  if (loader.GetSizeDataBlock(false) == bytes) return true;
  ReportError(loader.engineInterface, "Array block size disagrees with the count:", tag);
  return false;
}

void ReportNoMemory(ZylFileLoader& loader, const char* tag) {
  ReportError(loader.engineInterface, "Out of memory for the array block:", tag);
}

}  // namespace record_detail
