// The blocks of a plug-in's saved record: values, flags and arrays of records made of
// 32-bit fields (ints, floats, vectors, matrices, materials), written little-endian field by
// field through the core's block functions. A block of the wrong size fails the load with a
// message; a missing one keeps the member's current value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "graph/record_blocks.h"
#include "graph/zyl_file_loader.h"
#include "graph/zyl_file_saver.h"

// The width of the little-endian fields a record type is stored as. Records of 32-bit fields
// are the rule; narrower types say so here.
template <class T>
inline constexpr size_t recordFieldSize = 4;
template <>
inline constexpr size_t recordFieldSize<uint16_t> = 2;
template <>
inline constexpr size_t recordFieldSize<int16_t> = 2;
template <>
inline constexpr size_t recordFieldSize<uint8_t> = 1;
template <>
inline constexpr size_t recordFieldSize<int8_t> = 1;
template <>
inline constexpr size_t recordFieldSize<char> = 1;

// The field width of a record type or of an array of them.
template <class T>
inline constexpr size_t fieldSizeOf = recordFieldSize<std::remove_cv_t<std::remove_all_extents_t<T>>>;

template <class T>
concept RecordValue = std::is_trivially_copyable_v<T> &&
                      !std::is_same_v<std::remove_all_extents_t<T>, bool> &&
                      sizeof(T) % fieldSizeOf<T> == 0;

// A block that is read or missing lets a load go on; a bad one fails it.
inline bool Usable(BlockRead read) { return read != BlockRead::bad; }

// Reports "Block of the wrong size: <tag>" for a bad block; gives `read` back unchanged.
BlockRead ReportBadBlock(ZylFileLoader& loader, const char* tag, BlockRead read);

// One value (a number, a record, or a fixed array of them) as one block.
template <RecordValue T>
bool SaveValue(ZylFileSaver& saver, const char* tag, const T& value) {
  return SaveWordsBlock(saver, tag, &value, fieldSizeOf<T>, sizeof(T) / fieldSizeOf<T>);
}

// `value` is written only when the whole block was read.
template <RecordValue T>
BlockRead LoadValue(ZylFileLoader& loader, const char* tag, T& value) {
  return ReportBadBlock(
      loader, tag, LoadWordsBlock(loader, tag, &value, fieldSizeOf<T>, sizeof(T) / fieldSizeOf<T>));
}

// One value as an untagged block (a size and the fields), as records store the items that
// follow a tagged count. Reading: `bad` unless the next block holds exactly one value.
template <RecordValue T>
bool SaveUntaggedValue(ZylFileSaver& saver, const T& value) {
  return SaveUntaggedWords(saver, &value, fieldSizeOf<T>, sizeof(T) / fieldSizeOf<T>);
}

template <RecordValue T>
BlockRead LoadUntaggedValue(ZylFileLoader& loader, T& value) {
  if (loader.GetSizeDataBlock(false) != sizeof(T)) return BlockRead::bad;
  return ReadBlockWords(loader, &value, fieldSizeOf<T>, sizeof(T) / fieldSizeOf<T>);
}

// A yes/no as one byte (0 or 1; any other byte reads as yes).
bool SaveFlag(ZylFileSaver& saver, const char* tag, bool flag);
BlockRead LoadFlag(ZylFileLoader& loader, const char* tag, bool& flag);

template <RecordValue T>
bool SaveArray(ZylFileSaver& saver, const char* tag, const T* items, size_t count) {
  return SaveWordsBlock(saver, tag, items, fieldSizeOf<T>, count * (sizeof(T) / fieldSizeOf<T>));
}

// The block, when it is next, as a new array of `count` items (none when `count` is 0) that
// replaces `out`. The block must hold exactly `count` items ("Array block size disagrees with
// the count: <tag>" otherwise); its size is compared before anything is allocated.
template <RecordValue T>
BlockRead LoadArray(ZylFileLoader& loader, const char* tag, size_t count, std::unique_ptr<T[]>& out);

// Implementation details of LoadArray.
namespace record_detail {
bool ArrayFits(ZylFileLoader& loader, const char* tag, size_t bytes);
void ReportNoMemory(ZylFileLoader& loader, const char* tag);
}  // namespace record_detail

template <RecordValue T>
BlockRead LoadArray(ZylFileLoader& loader, const char* tag, size_t count, std::unique_ptr<T[]>& out) {
  if (!loader.GetInfoIfTag(tag)) return BlockRead::missing;
  if (count > SIZE_MAX / sizeof(T) || !record_detail::ArrayFits(loader, tag, count * sizeof(T))) {
    return BlockRead::bad;
  }
  std::unique_ptr<T[]> array;
  if (count > 0) {
    array.reset(new (std::nothrow) T[count]());
    if (!array) {
      record_detail::ReportNoMemory(loader, tag);
      return BlockRead::bad;
    }
  }
  const BlockRead read =
      ReadBlockWords(loader, array.get(), fieldSizeOf<T>, count * (sizeof(T) / fieldSizeOf<T>));
  if (read == BlockRead::read) out = std::move(array);
  return ReportBadBlock(loader, tag, read);
}
