// ChannelInternal: placing by type, entry removal and renumbering, pending links,
// interface-type records and tree-count settings. Public calls are in public_call_*.cpp,
// unique public names in group_public_channels.cpp, the dependency walk in
// channel_dependency.cpp.
#include "graph/channel_internal.h"

#include "graph/channel_messages.h"
#include "graph/pending_links.h"
#include "graph/smart_channel.h"
#include "graph/zyl_channel.h"
#include "graph/zyl_channel_group.h"
#include "platform/time.h"
#include "runtime/engine_interface.h"
#include "runtime/engine_interface_ext.h"

// Shared instance through which Zyl_Channel code such as SetChild and RemoveChildren reaches these
// helpers.
ChannelInternal channelInternal;

namespace {

// Reads a child-list item as ChildInfo; every caller here treats null as no entry.
ChildInfo* EntryAt(const Zyl_List& list, int index) {
  return static_cast<ChildInfo*>(list.GetItem(index));
}

}  // namespace

ChannelInternal::~ChannelInternal() = default;

// Tries declared positions in order and links at the first whose accepted type is the child's
// GUID, its base GUID or the wildcard; returns SetChild's result, or -1 when none takes it. An
// occupied single position is skipped, so the search goes on.
int ChannelInternal::SetChildByType(Zyl_Channel* ch, Zyl_Channel* child, int slot) {
  if (ch == nullptr || child == nullptr) return -1;
  const ChannelType& type = child->CachedChannelType();
  const int positions = GetChildCreationCount(ch);
  for (int n = 0; n < positions; ++n) {
    ChildCreation* declaration = GetChildCreateType(ch, n);
    if (declaration == nullptr) continue;
    const GUID& accepted = declaration->acceptedType.guid;
    if (!IsEqualGuid(type.guid, accepted) && !IsEqualGuid(type.baseGuid, accepted) &&
        !IsEqualGuid(accepted, wildcardGuid)) {
      continue;
    }
    ChildInfo* head = declaration->childInfo;
    if (head == nullptr) continue;
    // On a multi-link position the head's slot counts the entries it owns in front of it, so an
    // explicit slot goes straight to SetChild.
    if (head->multiLink) {
      if (slot != -1) return ch->SetChild(child, slot, n);
      // First owned entry: a head at index 5 with slot 3 owns entries 2, 3 and 4, and the first
      // empty one is reused.
      const int first = head->nodeOffset - head->slot;
      for (int k = 0; k < head->slot; ++k) {
        ChildInfo* entry = EntryAt(ch->children, first + k);
        if (entry != nullptr && entry->child == nullptr) return ch->SetChild(child, k, n);
      }
      // Every slot is filled: slot -1 makes SetChild open one more entry in front of the head.
      return ch->SetChild(child, -1, n);
    }
    if (head->child == nullptr) return ch->SetChild(child, 0, n);
  }
  return -1;
}

// Fixed entries stay as empty placeholders; others are deleted and removed, and the whole list is
// renumbered because later entries shifted down.
void ChannelInternal::RemoveChildPosition(Zyl_Channel* ch, int index) {
  if (ch == nullptr) return;
  ChildInfo* entry = EntryAt(ch->children, index);
  if (entry == nullptr) return;
  entry->child = nullptr;
  if (!entry->fixedEntry) {
    delete entry;
    ch->children.RemoveItem(index);
  }
  RecalculateNodeOffsets(ch);
}

// Clears every entry linking the child, directly or through an external channel a SmartChannel
// resolves to it; entries stay and nothing is renumbered.
void ChannelInternal::RemoveChild(Zyl_Channel* ch, Zyl_Channel* child) {
  if (ch == nullptr || child == nullptr) return;
  for (int i = 0; i < ch->children.GetItemCount(); ++i) {
    ChildInfo* entry = EntryAt(ch->children, i);
    if (entry == nullptr || entry->child == nullptr) continue;
    if (entry->child == child) {
      entry->child = nullptr;
      continue;
    }
    // Only external children stand for another channel.
    if (!IsExternalType(entry->child->GetChannelInterfaceType())) continue;
    SmartChannel reference(ch->engineInterface);
    reference.SetChannel(entry->child);
    if (reference.GetChannel() == child) entry->child = nullptr;
  }
}

// nodeOffset becomes the index and slot counts entries since the last multi-link head or fixed
// single entry, so a head's slot is how many entries it owns. For a, b, then head H: a gets 0, b
// gets 1, H gets 2.
void ChannelInternal::RecalculateNodeOffsets(Zyl_Channel* ch) {
  if (ch == nullptr) return;
  int counter = 0;
  for (int i = 0; i < ch->children.GetItemCount(); ++i) {
    ChildInfo* entry = EntryAt(ch->children, i);
    if (entry == nullptr) continue;
    entry->nodeOffset = i;
    entry->slot = counter;
    counter = entry->multiLink ? 0 : counter + 1;
    // A fixed single entry always reads slot 0 and restarts the count for the entries after it.
    if (entry->fixedEntry && !entry->multiLink) {
      entry->slot = 0;
      counter = 0;
    }
  }
}

// Drops empty entries that are neither fixed nor heads; after each removal the scan restarts at 0,
// since the list shifted and was renumbered.
void ChannelInternal::SortChilderen(Zyl_Channel* ch) {
  if (ch == nullptr) return;
  for (int i = 0; i < ch->children.GetItemCount();) {
    ChildInfo* entry = EntryAt(ch->children, i);
    if (entry != nullptr && entry->child == nullptr && !entry->fixedEntry && !entry->multiLink) {
      RemoveChildPosition(ch, i);
      i = 0;
    } else {
      ++i;
    }
  }
}

// A public call has one position per parameter of its target's group, or one position when there
// is no target or group.
int ChannelInternal::GetChildCreationCount(Zyl_Channel* ch) {
  if (ch == nullptr) return 0;
  if (ch->interfaceType == HUX_PUBLICCALL) {
    Zyl_Channel* target = GetPublicChannelForPublicCall(ch, false);
    if (target == nullptr || target->GetChannelGroup() == nullptr) return 1;
    return target->GetChannelGroup()->GetParameterCount();
  }
  return ch->childCreations.GetItemCount();
}

int ChannelInternal::GetChildLinkPosition(Zyl_Channel* ch, int index) {
  if (ch == nullptr) return -1;
  ChildInfo* entry = EntryAt(ch->children, index);
  return entry ? entry->linkPosition : -1;
}

// Completes a link deferred at load because the channel with this ID index was not loaded yet;
// false when no record matches the ID index and slot.
bool ChannelInternal::CheckChannelRequest(Zyl_Channel* ch, int channelIndex, int slot,
                                          Zyl_Channel* child, int position) {
  // Without the awaited channel the record stays, so a later call can still complete it.
  if (ch == nullptr || child == nullptr || ch->pendingLinks == nullptr) return false;
  Zyl_List* pending = ch->pendingLinks;
  PendingLink* record = pending_links::Find(*pending, channelIndex, slot);
  if (record == nullptr) return false;
  // Position -1 means no declared position, so the slot is dropped too and the child is placed by
  // type.
  ch->SetChild(child, position == -1 ? -1 : slot, position);
  record->done = true;
  // Done records are trimmed from the end; an empty list is freed and pendingLinks is null again,
  // meaning nothing waits.
  pending_links::DropDoneFromEnd(*pending);
  if (pending->GetItemCount() == 0) {
    delete pending;
    ch->pendingLinks = nullptr;
  }
  return true;
}

void ChannelInternal::SetChannelIDIndexNr(Zyl_Channel* ch, int indexNr) {
  if (ch != nullptr) ch->channelIDIndexNr = indexNr;
}

// Clears each link to the channel with this ID index, leaving the entries in place.
void ChannelInternal::CheckIndexNrRemoval(Zyl_Channel* ch, int indexNr) {
  if (ch == nullptr) return;
  for (int i = 0; i < ch->children.GetItemCount(); ++i) {
    ChildInfo* entry = EntryAt(ch->children, i);
    if (entry != nullptr && entry->child != nullptr &&
        entry->child->GetChannelIDIndexNr() == indexNr) {
      entry->child = nullptr;
    }
  }
}

void ChannelInternal::SetChannelGroup(Zyl_Channel* ch, Zyl_ChannelGroup* group) {
  if (ch != nullptr) ch->channelGroup = group;
}

bool ChannelInternal::GetIfExternalChild(Zyl_Channel* ch, int index) {
  Zyl_Channel* child = GetInternalChild(ch, index);
  return child != nullptr && IsExternalType(child->GetChannelInterfaceType());
}

// False unless this is a public call that has settings. After the engine extension's removal
// check, cached resolved targets and pending calls are deleted, since they were made under the
// previous settings.
bool ChannelInternal::SetPublicCallInfo(Zyl_Channel* ch, PublicCallInfo info) {
  if (ch == nullptr || ch->interfaceType != HUX_PUBLICCALL || ch->publicCallInfo == nullptr) {
    return false;
  }
  // The fallback head belongs to this channel's list, not to the caller's copy.
  ChildInfo* fallbackHead = ch->publicCallInfo->fallbackCreation.childInfo;
  *ch->publicCallInfo = info;
  ch->publicCallInfo->fallbackCreation.childInfo = fallbackHead;
  EngineInterface* engine = MessageEngine(ch);
  if (engine != nullptr && engine->extension != nullptr) {
    engine->extension->CheckPublicCallChannelRemoval(ch);
  }
  delete ch->resolvedTargets;
  ch->resolvedTargets = nullptr;
  delete ch->pendingCalls;
  ch->pendingCalls = nullptr;
  return true;
}

// The fallback declaration is blanked so callers never get this channel's head pointer; a default
// value comes back when there are no settings.
PublicCallInfo ChannelInternal::GetPublicCallInfo(Zyl_Channel* ch) {
  PublicCallInfo copy;
  if (ch == nullptr || ch->publicCallInfo == nullptr) return copy;
  copy = *ch->publicCallInfo;
  copy.fallbackCreation = ChildCreation{};
  return copy;
}

// The two auto-load modes exclude each other: turning one on turns the other off, and turning one
// off leaves the other unchanged.
void ChannelInternal::SetAutoLoadGroup(Zyl_Channel* ch, bool load) {
  if (ch == nullptr || ch->publicCallInfo == nullptr) return;
  ch->publicCallInfo->autoLoadGroup = load ? 1 : 0;
  if (load) ch->publicCallInfo->dynamicAutoLoadGroup = 0;
}

void ChannelInternal::SetDynamicAutoLoadGroup(Zyl_Channel* ch, bool load) {
  if (ch == nullptr || ch->publicCallInfo == nullptr) return;
  ch->publicCallInfo->dynamicAutoLoadGroup = load ? 1 : 0;
  if (load) ch->publicCallInfo->autoLoadGroup = 0;
}

bool ChannelInternal::GetAutoLoadGroup(Zyl_Channel* ch) {
  return ch != nullptr && ch->publicCallInfo != nullptr && ch->publicCallInfo->autoLoadGroup;
}

bool ChannelInternal::GetDynamicAutoLoadGroup(Zyl_Channel* ch) {
  return ch != nullptr && ch->publicCallInfo != nullptr &&
         ch->publicCallInfo->dynamicAutoLoadGroup != 0;
}

// Forgets the cached target at this instance only when it is the channel being removed.
void ChannelInternal::CheckPublicChannelInstanceRemoval(Zyl_Channel* ch,
                                                        Zyl_Channel* publicChannel,
                                                        int instance) {
  if (ch == nullptr || ch->resolvedTargets == nullptr) return;
  if (ch->resolvedTargets->GetItem(instance) == publicChannel) {
    ch->resolvedTargets->SetItem(nullptr, instance);
  }
}

void ChannelInternal::SetRequestedPublicChannelNr(Zyl_Channel* ch, int instance) {
  if (ch != nullptr && ch->publicCallInfo != nullptr) ch->publicCallInfo->instanceNr = instance;
}

ParameterInfo* ChannelInternal::GetParameterInfo(Zyl_Channel* ch) {
  return ch ? ch->parameterInfo : nullptr;
}

// Other ParameterInfo fields keep their default values.
void ChannelInternal::SetParameterInfo(Zyl_Channel* ch, int parameterIndex) {
  ParameterInfo info;
  info.parameterIndex = parameterIndex;
  SetParameterInfo(ch, info);
}

// Allocates nothing: without an existing parameterInfo, as LoadChannel creates for parameter
// channels, the call has no effect.
void ChannelInternal::SetParameterInfo(Zyl_Channel* ch, ParameterInfo info) {
  if (ch != nullptr && ch->parameterInfo != nullptr) *ch->parameterInfo = info;
}

int ChannelInternal::GetChannelGetChildTime(Zyl_Channel* ch) {
  return ch ? static_cast<int>(ch->callingTime) : 0;
}

// Stamps the current tick only when the group's index is not -1; GetChildTracked calls this while
// channel tracking is on.
void ChannelInternal::UpdateCallingTime(Zyl_Channel* ch) {
  if (ch == nullptr || ch->channelGroup == nullptr) return;
  if (ch->channelGroup->GetGroupIndex() != -1) ch->callingTime = platform::tickCount();
}

bool ChannelInternal::GetIgnoreTreeCount(Zyl_Channel* ch) { return ch && ch->ignoreTreeCount; }

void ChannelInternal::SetIgnoreTreeCount(Zyl_Channel* ch, bool ignore) {
  if (ch != nullptr) ch->ignoreTreeCount = ignore;
}

// Deletes every entry, fixed ones included, and sets the declared-position count to 0; LoadChannel
// does this before a public call or parameter channel reads its data.
void ChannelInternal::ReleaseChilderen(Zyl_Channel* ch) {
  if (ch == nullptr) return;
  for (int i = 0; i < ch->children.GetItemCount(); ++i) delete EntryAt(ch->children, i);
  ch->children.ReleaseItems();
  ch->SetChildCreationCount(0);
}

ChildInfo* ChannelInternal::GetChildInfo(Zyl_Channel* ch, int index) {
  return ch ? EntryAt(ch->children, index) : nullptr;
}

// Public calls get declarations from PublicCallCreateType; others are bounds-checked, so an
// out-of-range position gives null.
ChildCreation* ChannelInternal::GetChildCreateType(Zyl_Channel* ch, int position) {
  if (ch == nullptr) return nullptr;
  if (ch->interfaceType == HUX_PUBLICCALL) return PublicCallCreateType(ch, position);
  if (position < 0 || position >= ch->childCreations.GetItemCount()) return nullptr;
  return static_cast<ChildCreation*>(ch->childCreations.GetItem(position));
}

// Returns the stored child as is, without the external resolution GetChildTracked does.
Zyl_Channel* ChannelInternal::GetInternalChild(Zyl_Channel* ch, int index) {
  ChildInfo* entry = GetChildInfo(ch, index);
  return entry ? entry->child : nullptr;
}

void ChannelInternal::SetTreeCountMode(Zyl_Channel* ch, uint8_t mode) {
  if (ch != nullptr) ch->treeCountMode = mode;
}

uint8_t ChannelInternal::GetTreeCountMode(Zyl_Channel* ch) { return ch ? ch->treeCountMode : 0; }

uint8_t ChannelInternal::GetTreeRecalculateCount(Zyl_Channel* ch) {
  return ch ? ch->treeRecalculateCount : 0;
}
