// Ordering, search and removal of a channel's pending links.
#include "graph/pending_links.h"

#include <algorithm>
#include <vector>

#include "graph/zyl_channel.h"

namespace pending_links {
namespace {

// Descending by index, then by slot: (5,0) comes before (3,2), and (3,2) before (3,1), so the
// smallest awaited index sits at the end.
bool Before(const PendingLink& a, const PendingLink& b) {
  if (a.channelIndex != b.channelIndex) return a.channelIndex > b.channelIndex;
  return a.slot > b.slot;
}

PendingLink* At(const Zyl_List& pending, int i) {
  return static_cast<PendingLink*>(pending.GetItem(i));
}

// Looks at every record from the end, for lists with null entries or records out of order.
PendingLink* Walk(const Zyl_List& pending, int channelIndex, int slot) {
  for (int i = pending.GetItemCount() - 1; i >= 0; --i) {
    PendingLink* record = At(pending, i);
    if (record != nullptr && !record->done && record->channelIndex == channelIndex &&
        record->slot == slot) {
      return record;
    }
  }
  return nullptr;
}

}  // namespace

void Sort(Zyl_List& pending) {
  std::vector<PendingLink*> records;
  records.reserve(static_cast<size_t>(pending.GetItemCount()));
  for (int i = 0; i < pending.GetItemCount(); ++i) {
    if (PendingLink* record = At(pending, i)) records.push_back(record);
  }
  // std::sort is not stable, so records with equal index and slot may change places, which Find
  // does not mind.
  std::sort(records.begin(), records.end(),
            [](const PendingLink* a, const PendingLink* b) { return Before(*a, *b); });
  pending.ClearItems();
  for (PendingLink* record : records) pending.AddItem(record);  // within the old capacity
  DropDoneFromEnd(pending);
}

// The binary search stops at the first record not ordered before the wanted one; with
// (5,0),(3,2),(3,1) and (3,2) wanted it stops at position 1, and the loop then checks the run of
// equal records there for one still waiting.
PendingLink* Find(const Zyl_List& pending, int channelIndex, int slot) {
  const PendingLink wanted{channelIndex, slot};
  int low = 0;
  int high = pending.GetItemCount();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    const PendingLink* record = At(pending, middle);
    if (record == nullptr) return Walk(pending, channelIndex, slot);
    if (Before(*record, wanted)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  for (int i = low; i < pending.GetItemCount(); ++i) {
    PendingLink* record = At(pending, i);
    if (record == nullptr || record->channelIndex != channelIndex || record->slot != slot) break;
    if (!record->done) return record;
  }
  return Walk(pending, channelIndex, slot);
}

// Null entries at the end are removed along with done records.
void DropDoneFromEnd(Zyl_List& pending) {
  for (int last = pending.GetItemCount() - 1; last >= 0; --last) {
    PendingLink* record = At(pending, last);
    if (record != nullptr && !record->done) return;
    delete record;
    pending.RemoveItem(last);
  }
}

}  // namespace pending_links
