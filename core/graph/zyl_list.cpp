// Zyl_List: growth rule, insertion, removal and failure messages.
#include "graph/zyl_list.h"

#include <climits>
#include <cstring>
#include <new>

#include "runtime/engine_interface.h"

Zyl_List::~Zyl_List() { delete[] items; }

// A request below -1 becomes -1, which grows from the current capacity: capacity 0 gives 32
// entries, 32 gives 72. On failure the list is left unchanged and a message shows the wanted size;
// callers notice by checking capacity again.
void Zyl_List::IncreaseRealListLength(int request) {
  if (request < -1) request = -1;
  const int64_t current = capacity < 0 ? 0 : capacity;
  const int64_t base = request == -1 ? current : request;
  const int64_t wanted = static_cast<int64_t>(static_cast<double>(base) * 1.25 + 32.0);
  void** grown = nullptr;
  // A size over INT_MAX skips the allocation and counts as a failure.
  if (wanted <= INT_MAX) grown = new (std::nothrow) void*[static_cast<size_t>(wanted)];
  if (grown == nullptr) {
    if (globalEngine != nullptr) {
      globalEngine->messageBox("Error couldn't extend list",
                               static_cast<int>(wanted > INT_MAX ? INT_MAX : wanted));
    }
    return;
  }
  // Only the count live entries are copied; entries between count and capacity start
  // uninitialised.
  if (count > 0) std::memcpy(grown, items, sizeof(void*) * static_cast<size_t>(count));
  delete[] items;
  items = grown;
  capacity = static_cast<int32_t>(wanted);
}

int Zyl_List::AddItem(void* item) {
  // Returns the index of the new entry.
  if (count >= capacity) IncreaseRealListLength(-1);
  if (count >= capacity) return -1;
  items[count] = item;
  return count++;
}

// Linear scan; a null stored on purpose is reused like any other.
int Zyl_List::AddItemOrNULL(void* item) {
  for (int i = 0; i < count; ++i) {
    if (items[i] == nullptr) {
      items[i] = item;
      return i;
    }
  }
  return AddItem(item);
}

bool Zyl_List::InsertItem(void* item, int index) {
  if (index < 0) return false;
  if (index > count) return AddItem(item) >= 0;
  // Needs one spare slot past the new count. With index == count the memmove below moves no
  // entries.
  if (count + 1 >= capacity) IncreaseRealListLength(count + 1);
  if (count + 1 >= capacity) {
    if (globalEngine != nullptr) {
      globalEngine->messageBox("Zyl_List::InsertItem Error reallist is to small!!!");
    }
    return false;
  }
  std::memmove(items + index + 1, items + index,
               sizeof(void*) * static_cast<size_t>(count - index));
  items[index] = item;
  ++count;
  return true;
}

void Zyl_List::RemoveItem(int index) {
  if (index < 0 || index >= count) return;
  std::memmove(items + index, items + index + 1,
               sizeof(void*) * static_cast<size_t>(count - index - 1));
  --count;
}

void Zyl_List::SetItem(void* item, int index) {
  if (index < 0) return;
  // INT_MAX is excluded because index + 1 would overflow.
  if (index >= count && (index == INT_MAX || !Allocate(index + 1))) return;
  items[index] = item;
}

bool Zyl_List::Allocate(int n) {
  if (n < 0) return false;
  // Grows already when n reaches capacity - 1, keeping a spare slot. With n below count, count is
  // only lowered and entries are not touched.
  if (n >= capacity - 1) {
    IncreaseRealListLength(n);
    if (n >= capacity) return false;
  }
  // Only positions that are new get a null.
  for (int i = count; i < n; ++i) items[i] = nullptr;
  count = n;
  return true;
}

// Unlike ClearItems, this frees the array itself; the pointed-to objects are not freed.
void Zyl_List::ReleaseItems() {
  delete[] items;
  items = nullptr;
  count = 0;
  capacity = 0;
}
