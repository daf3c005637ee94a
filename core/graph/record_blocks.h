// The tagged blocks of channel records, group files and project files, for the core and the
// plug-ins alike: fixed values, GUIDs, texts and arrays, every field written little-endian
// one by one; every read is bounded by its destination.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/guid.h"

class ZylFileLoader;
class ZylFileSaver;

// The result of reading one block: not next in the stream, read, or present but unusable
// (another size than its destination, or running past the stream).
enum class BlockRead { missing, read, bad };

// Each save gives false when the saver could not take the block.
bool SaveBlock(ZylFileSaver& saver, const char* tag, const void* data, unsigned long size);
bool SaveInt32Block(ZylFileSaver& saver, const char* tag, int32_t value);
bool SaveGuidBlock(ZylFileSaver& saver, const char* tag, const GUID& guid);
// A text block holding the text and its terminator.
bool SaveTextBlock(ZylFileSaver& saver, const char* tag, const char* text);
// `count` words of `wordSize` bytes (1, 2 or 4) from `words`, each written little-endian.
bool SaveWordsBlock(ZylFileSaver& saver, const char* tag, const void* words, size_t wordSize,
                    size_t count);
// The same without a tag: a size and the words (records whose blocks follow a tagged count).
bool SaveUntaggedWords(ZylFileSaver& saver, const void* words, size_t wordSize, size_t count);

// The next block when it carries `tag` and exactly `size` bytes; a block of that tag with
// another size (or none that fits the stream) is `bad`, and the destination is untouched.
BlockRead LoadExactBlock(ZylFileLoader& loader, const char* tag, void* data, size_t size);
BlockRead LoadInt32Block(ZylFileLoader& loader, const char* tag, int32_t* value);
BlockRead LoadGuidBlock(ZylFileLoader& loader, const char* tag, GUID* guid);
// The next block when it carries `tag`, as text up to its first zero byte (a block without
// terminator gives all its bytes). Its size is bounded by the stream.
BlockRead LoadTextBlock(ZylFileLoader& loader, const char* tag, std::string* text);
// `count` little-endian words of `wordSize` bytes into `words`; the block must hold exactly
// that many.
BlockRead LoadWordsBlock(ZylFileLoader& loader, const char* tag, void* words, size_t wordSize,
                         size_t count);
// The same for the current block, whose tag the caller has taken with GetInfoIfTag.
BlockRead ReadBlockWords(ZylFileLoader& loader, void* words, size_t wordSize, size_t count);
