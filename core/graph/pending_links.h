// A channel's pending links (records of links whose child is not loaded yet) as the loader
// keeps them: in descending order of awaited index and slot, so that a record is found by a
// binary search and children loaded in index order complete them from the end. A completed
// record is marked done and leaves once no waiting record follows it, so the last record of
// the list always waits and an empty list means nothing waits.
#pragma once

#include "graph/zyl_list.h"

struct PendingLink;

namespace pending_links {

// Puts the records in that order and drops done records from the end.
void Sort(Zyl_List& pending);

// A waiting record with this index and slot, or null. Records are alike when index and slot
// are, so any of them will do. Records added in another order are found by a walk.
PendingLink* Find(const Zyl_List& pending, int channelIndex, int slot);

// Deletes the done records at the end of the list.
void DropDoneFromEnd(Zyl_List& pending);

}  // namespace pending_links
