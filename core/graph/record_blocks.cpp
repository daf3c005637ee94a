// Tagged blocks: little-endian words, GUIDs, texts.
#include "graph/record_blocks.h"

#include <cstring>
#include <vector>

#include "graph/record_file_forms.h"
#include "graph/zyl_file_loader.h"
#include "graph/zyl_file_saver.h"

namespace {

// Host words to little-endian bytes and back; `wordSize` is 1, 2 or 4.
void WordsToFile(const void* words, size_t wordSize, size_t count, uint8_t* out) {
  const auto* in = static_cast<const uint8_t*>(words);
  for (size_t i = 0; i < count; ++i, in += wordSize, out += wordSize) {
    uint32_t word = 0;
    std::memcpy(&word, in, wordSize);  // the low bytes of a host word of that size
    if (wordSize == 2) word = static_cast<uint16_t>(word);
    // Byte b takes bits 8b to 8b+7, so the 2-byte word 0x1234 is written as 34 12.
    for (size_t b = 0; b < wordSize; ++b) out[b] = static_cast<uint8_t>(word >> (8 * b));
  }
}

void WordsFromFile(const uint8_t* in, size_t wordSize, size_t count, void* words) {
  auto* out = static_cast<uint8_t*>(words);
  for (size_t i = 0; i < count; ++i, in += wordSize, out += wordSize) {
    uint32_t word = 0;
    // The file bytes 34 12 give 0x1234 again, which is then stored as a host word of the size
    // asked for.
    for (size_t b = 0; b < wordSize; ++b) word |= static_cast<uint32_t>(in[b]) << (8 * b);
    if (wordSize == 1) {
      out[0] = static_cast<uint8_t>(word);
    } else if (wordSize == 2) {
      const auto half = static_cast<uint16_t>(word);
      std::memcpy(out, &half, 2);
    } else {
      std::memcpy(out, &word, 4);
    }
  }
}

// Any other size makes a save return false and a load return bad before a byte moves.
bool ValidWordSize(size_t wordSize) { return wordSize == 1 || wordSize == 2 || wordSize == 4; }

}  // namespace

// Tag, size and data are written in that order and stop at the first that fails; an empty block
// writes no data.
bool SaveBlock(ZylFileSaver& saver, const char* tag, const void* data, unsigned long size) {
  return saver.SaveTag(tag) > 0 && saver.SaveBlockSize(size) > 0 &&
         (size == 0 || saver.SaveDataToFile(data, size) > 0);
}

bool SaveInt32Block(ZylFileSaver& saver, const char* tag, int32_t value) {
  uint8_t bytes[4];
  Int32ToFile(value, bytes);
  return SaveBlock(saver, tag, bytes, sizeof bytes);
}

bool SaveGuidBlock(ZylFileSaver& saver, const char* tag, const GUID& guid) {
  uint8_t bytes[guidFileSize];
  GuidToFile(guid, bytes);
  return SaveBlock(saver, tag, bytes, sizeof bytes);
}

bool SaveTextBlock(ZylFileSaver& saver, const char* tag, const char* text) {
  if (text == nullptr) text = "";
  // The size counts the terminator: "abc" gives a 4-byte block, and a null text a 1-byte block.
  return SaveBlock(saver, tag, text, static_cast<unsigned long>(std::strlen(text) + 1));
}

bool SaveWordsBlock(ZylFileSaver& saver, const char* tag, const void* words, size_t wordSize,
                    size_t count) {
  if (!ValidWordSize(wordSize)) return false;
  // With count 0 this writes an empty block of that tag.
  std::vector<uint8_t> bytes(wordSize * count);
  if (count > 0) WordsToFile(words, wordSize, count, bytes.data());
  return SaveBlock(saver, tag, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

bool SaveUntaggedWords(ZylFileSaver& saver, const void* words, size_t wordSize, size_t count) {
  if (!ValidWordSize(wordSize)) return false;
  std::vector<uint8_t> bytes(wordSize * count);
  if (count > 0) WordsToFile(words, wordSize, count, bytes.data());
  const auto size = static_cast<unsigned long>(bytes.size());
  return saver.SaveBlockSize(size) > 0 && (size == 0 || saver.SaveDataToFile(bytes.data(), size) > 0);
}

BlockRead LoadExactBlock(ZylFileLoader& loader, const char* tag, void* data, size_t size) {
  if (!loader.GetInfoIfTag(tag)) return BlockRead::missing;
  // A 4-byte value asked from an 8-byte block is bad, and nothing is copied.
  if (loader.GetSizeDataBlock(false) != size) return BlockRead::bad;
  return loader.CopyTagDataToPointer(data, size) ? BlockRead::read : BlockRead::bad;
}

BlockRead LoadInt32Block(ZylFileLoader& loader, const char* tag, int32_t* value) {
  uint8_t bytes[4];
  BlockRead result = LoadExactBlock(loader, tag, bytes, sizeof bytes);
  // The value is written only on a full read, so a missing block leaves the caller's default, such
  // as a zero count.
  if (result == BlockRead::read) *value = Int32FromFile(bytes);
  return result;
}

BlockRead LoadGuidBlock(ZylFileLoader& loader, const char* tag, GUID* guid) {
  uint8_t bytes[guidFileSize];
  BlockRead result = LoadExactBlock(loader, tag, bytes, sizeof bytes);
  if (result == BlockRead::read) *guid = GuidFromFile(bytes);
  return result;
}

BlockRead LoadTextBlock(ZylFileLoader& loader, const char* tag, std::string* text) {
  if (!loader.GetInfoIfTag(tag)) return BlockRead::missing;
  const unsigned long size = loader.GetSizeDataBlock(false);
  // The zero-filled copy is cut at its first zero by the assign: a block holding ab, zero, cd
  // gives ab, and a block without a zero keeps all its bytes, since std::string ends in a zero of
  // its own.
  std::string bytes(size, '\0');
  if (!loader.CopyTagDataToPointer(bytes.data(), size)) return BlockRead::bad;
  text->assign(bytes.c_str());
  return BlockRead::read;
}

BlockRead LoadWordsBlock(ZylFileLoader& loader, const char* tag, void* words, size_t wordSize,
                         size_t count) {
  if (!loader.GetInfoIfTag(tag)) return BlockRead::missing;
  return ReadBlockWords(loader, words, wordSize, count);
}

BlockRead ReadBlockWords(ZylFileLoader& loader, void* words, size_t wordSize, size_t count) {
  if (!ValidWordSize(wordSize)) return BlockRead::bad;
  // Compared before anything is allocated: the size is the stream's claim.
  if (count > SIZE_MAX / wordSize || loader.GetSizeDataBlock(false) != wordSize * count) {
    return BlockRead::bad;
  }
  std::vector<uint8_t> bytes(wordSize * count);
  if (!loader.CopyTagDataToPointer(bytes.data(), bytes.size())) return BlockRead::bad;
  // Nothing is written to `words` unless every word was copied from the stream.
  if (count > 0) WordsFromFile(bytes.data(), wordSize, count, words);
  return BlockRead::read;
}
