// The store child entries are allocated from: blocks of 64 KiB cut into entries, handed out
// in address order at first and then from a list of freed entries. Blocks are kept for reuse
// until the process ends. Builds with a sanitizer use the global allocator, so that every
// entry stays checked on its own.
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "graph/channel_records.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVANE_ENTRY_STORE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define KELVANE_ENTRY_STORE 0
#endif
#endif
#ifndef KELVANE_ENTRY_STORE
#define KELVANE_ENTRY_STORE 1
#endif

namespace {

#if KELVANE_ENTRY_STORE

union Cell {
  Cell* nextFree;
  alignas(ChildInfo) unsigned char bytes[sizeof(ChildInfo)];
};

constexpr size_t blockBytes = size_t{64} << 10;
constexpr size_t cellsPerBlock = blockBytes / sizeof(Cell);

class EntryStore {
 public:
  void* Take() {
    std::lock_guard lock(mutex_);
    if (freeCells_ != nullptr) {
      Cell* cell = freeCells_;
      freeCells_ = cell->nextFree;
      return cell;
    }
    if (unusedInBlock_ == 0) {
      blocks_.push_back(static_cast<Cell*>(::operator new(blockBytes)));
      nextUnused_ = blocks_.back();
      unusedInBlock_ = cellsPerBlock;
    }
    --unusedInBlock_;
    return nextUnused_++;
  }

  void Give(void* entry) {
    std::lock_guard lock(mutex_);
    auto* cell = static_cast<Cell*>(entry);
    cell->nextFree = freeCells_;
    freeCells_ = cell;
  }

 private:
  std::mutex mutex_;
  std::vector<Cell*> blocks_;  // never freed: entries may be released by static destructors
  Cell* freeCells_ = nullptr;
  Cell* nextUnused_ = nullptr;
  size_t unusedInBlock_ = 0;
};

// Constructed on first use and never destroyed, so that channels released at exit still
// find it.
EntryStore& Store() {
  static EntryStore* store = new EntryStore;
  return *store;
}

#endif

}  // namespace

void* ChildInfo::operator new(size_t size) {
#if KELVANE_ENTRY_STORE
  if (size == sizeof(ChildInfo)) return Store().Take();
#endif
  return ::operator new(size);
}

void ChildInfo::operator delete(void* entry, size_t size) {
  if (entry == nullptr) return;
#if KELVANE_ENTRY_STORE
  if (size == sizeof(ChildInfo)) return Store().Give(entry);
#endif
  ::operator delete(entry);
}
