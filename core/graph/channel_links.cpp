// Zyl_Channel linking and child lookup: SetChild with its position and slot rules,
// GetChild with the resolution of external children, and the lookups built on them.
#include <climits>
#include <cstdint>

#include "graph/channel_internal.h"
#include "graph/channel_messages.h"
#include "graph/zyl_channel.h"
#include "graph/zyl_channel_group.h"
#include "runtime/engine.h"
#include "runtime/engine_interface.h"
#include "runtime/engine_interface_ext.h"

namespace {

bool AcceptsType(const ChildCreation& declaration, const ChannelType& type) {
  const GUID& accepted = declaration.acceptedType.guid;
  return IsEqualGuid(type.baseGuid, accepted) || IsEqualGuid(type.guid, accepted) ||
         IsEqualGuid(accepted, wildcardGuid);
}

// No thread stack is this large: a request further below the outermost one runs on another
// stack of the thread, which is measured from there on.
constexpr uintptr_t otherStackDistance = uintptr_t{256} << 20;

// Reported when the cut moves to another channel, not once per frame.
void ReportEvaluationCut(Zyl_Channel* channel) {
  EngineInterface* engine = MessageEngine(channel);
  if (engine == nullptr) return;
  if (engine->engine != nullptr) {
    if (engine->engine->lastNestingCut == channel) return;
    engine->engine->lastNestingCut = channel;
  }
  const char* name = channel->GetChannelName();
  engine->errorMessage("Zyl_Channel::GetChild: Links nest too deep, child left out at channel:",
                       name != nullptr ? name : "");
}

// Inserts `n` new empty entries of `position` at index `at` of a child list; false when the
// list cannot grow (nothing changed then). The list grows to its final size once and every
// entry behind `at` moves once, so a large slot costs time in proportion to the entries made.
bool OpenEntries(Zyl_List& children, int at, int n, int position) {
  const int oldCount = children.GetItemCount();
  if (at < 0 || at > oldCount || n <= 0 || n > INT_MAX - oldCount ||
      !children.Allocate(oldCount + n)) {
    return false;
  }
  for (int i = oldCount - 1; i >= at; --i) children.SetItem(children.GetItem(i), i + n);
  for (int i = at; i < at + n; ++i) {
    auto* entry = new ChildInfo;
    entry->linkPosition = position;
    children.SetItem(entry, i);
  }
  return true;
}

}  // namespace

namespace zyl_evaluation {

std::atomic<int> trackingEngines{0};
__thread uintptr_t outermostRequest = 0;

bool BeyondEvaluationBound(uintptr_t frame) {
  if (frame > outermostRequest || outermostRequest - frame > otherStackDistance) {
    outermostRequest = frame;
    return false;
  }
  return outermostRequest - frame > maxEvaluationStackBytes;
}

}  // namespace zyl_evaluation

namespace {

bool IsTracking(Zyl_Channel* channel) {
  EngineInterface* engine = MessageEngine(channel);
  return engine != nullptr && engine->extension != nullptr &&
         engine->extension->GetIfTrackChannelCalling();
}

}  // namespace

int Zyl_Channel::SetChild(Zyl_Channel* child, int slot, int position) {
  if (child == nullptr || child == this) return -1;
  if (interfaceType == HUX_PUBLICCUSTOMCHANNELGET && child->interfaceType != HUX_NORMALCHANNEL &&
      child->interfaceType != HUX_PUBLICCHANNEL) {
    ReportUserInfo(this, "Public custom channel get can only link normal and public channels");
    return -1;
  }
  if (slot < -1) {
    ReportUserInfo(this, "Zyl_Channel::SetChild targetChannel<-1 is out of range");
    // Taken as "no slot": a negative slot would address another position's entries.
    slot = -1;
  }
  if (interfaceType == HUX_PUBLICCALL &&
      channelInternal.GetPublicChannelForPublicCall(this, false) == nullptr) {
    channelInternal.GetChildCreateType(this, 0);
    if (unresolvedLinks) {
      // Unresolved calls keep one flat list: the requested position becomes the slot.
      slot = position;
      position = 0;
    }
  }
  // Checked on the slot actually used: each missing slot becomes an entry, and a slot read
  // from a damaged file must not make the list grow without bound.
  if (slot > maxLinkSlot) {
    ReportUserInfo(this, "Zyl_Channel::SetChild targetChannel is out of range", slot);
    return -1;
  }
  if (position < -1 || position >= channelInternal.GetChildCreationCount(this)) {
    return channelInternal.SetChildByType(this, child, -1);
  }
  if (position == -1) return channelInternal.SetChildByType(this, child, slot);
  return LinkIntoPosition(child, slot, position);
}

int Zyl_Channel::LinkIntoPosition(Zyl_Channel* child, int slot, int position) {
  ChildCreation* declaration = channelInternal.GetChildCreateType(this, position);
  if (declaration == nullptr) {
    ReportUserInfo(this, "Zyl_Channel::SetChild childCreation==NULL for this target type");
    return -1;
  }
  if (!AcceptsType(*declaration, child->CachedChannelType())) {
    ReportUserInfo(this,
                   "This channel was unable to be linked. The type of the channel was not "
                   "accepted at this link position");
    return -1;
  }
  ChildInfo* head = declaration->childInfo;
  if (head == nullptr) {
    ReportUserInfo(this, "Zyl_Channel::SetChild childCreation->childInfo==NULL group not found?");
    return -1;
  }
  if (!head->multiLink) {
    head->child = child;
    return position;
  }
  const int headSlot = head->slot;
  if (slot != -1 && slot < headSlot) {
    const int index = head->nodeOffset - headSlot + slot;
    auto* entry = static_cast<ChildInfo*>(children.GetItem(index));
    if (entry == nullptr) {
      ReportUserInfo(this, "Zyl_Channel::SetChild invalid targetChannel");
      if (EngineInterface* engine = MessageEngine(this)) {
        engine->userInfoMessage(child->GetChannelName());
        engine->userInfoMessage(slot);
        engine->userInfoMessage(position);
        engine->userInfoMessage(GetChildCount());
        engine->userInfoMessage(GetChannelName());
      }
      return -1;
    }
    entry->child = child;
    return index;
  }
  // Empty slots up to the requested one, then the child, go in front of the head.
  const int missing = slot > headSlot ? slot - headSlot : 0;
  const int headIndex = head->nodeOffset;
  if (!OpenEntries(children, headIndex, missing + 1, position)) return -1;
  const int index = headIndex + missing;
  static_cast<ChildInfo*>(children.GetItem(index))->child = child;
  RenumberAfterOpening(headIndex, missing + 1, headSlot);
  return index;
}

void Zyl_Channel::RenumberAfterOpening(int at, int added, int headSlot) {
  // What RecalculateNodeOffsets gives after entries opened in front of a multi-link head,
  // given that the list was numbered before: entries in front keep their numbers, the new
  // ones continue the head's slot count, and the head, which restarts the count, moves.
  for (int k = 0; k < added; ++k) {
    auto* entry = static_cast<ChildInfo*>(children.GetItem(at + k));
    entry->nodeOffset = at + k;
    entry->slot = headSlot + k;
  }
  const int count = children.GetItemCount();
  for (int i = at + added; i < count; ++i) {
    if (auto* entry = static_cast<ChildInfo*>(children.GetItem(i))) entry->nodeOffset = i;
  }
  static_cast<ChildInfo*>(children.GetItem(at + added))->slot = headSlot + added;
}

Zyl_Channel* Zyl_Channel::GetChildTracked(int index) {
  const bool tracking = IsTracking(this);
  if (tracking) channelInternal.UpdateCallingTime(this);
  auto* entry = static_cast<ChildInfo*>(children.GetItem(index));
  if (entry == nullptr || entry->child == nullptr) return nullptr;
  if (zyl_evaluation::NestsTooDeep(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)))) {
    return CutEvaluation();
  }
  if (tracking) channelInternal.UpdateCallingTime(entry->child);
  if (!IsExternalType(entry->child->interfaceType)) return entry->child;
  Zyl_Channel* result = ResolveExternalChild(entry);
  if (tracking && result != nullptr) channelInternal.UpdateCallingTime(result);
  return result;
}

Zyl_Channel* Zyl_Channel::CutEvaluation() {
  ReportEvaluationCut(this);
  return nullptr;
}

Zyl_Channel* Zyl_Channel::ResolveExternalChild(ChildInfo* entry) {
  Zyl_Channel* child = entry->child;
  switch (child->interfaceType) {
    case HUX_PUBLICCALL:
      return channelInternal.GetPublicChannelForPublicCall(child, true);
    case HUX_PARAMETER: {
      if (channelGroup == nullptr || child->parameterInfo == nullptr) return nullptr;
      Zyl_Channel* parameter =
          channelGroup->GetParameterChannel(child->parameterInfo->parameterIndex);
      if (parameter == nullptr) return nullptr;
      const ChannelType& offered = parameter->CachedChannelType();
      const ChannelType& wanted = child->CachedChannelType();
      if (IsEqualGuid(offered.baseGuid, wanted.guid) ||
          IsEqualGuid(offered.baseGuid, wanted.baseGuid) ||
          IsEqualGuid(wanted.guid, wildcardGuid)) {
        return parameter;
      }
      return nullptr;
    }
    default:  // the two custom-get kinds
      return child->GetChannelFromChannel(this, entry);
  }
}

Zyl_Channel* Zyl_Channel::GetChildFromLinkPosition(int position, int n) {
  ChildCreation* declaration = channelInternal.GetChildCreateType(this, position);
  if (declaration == nullptr || declaration->childInfo == nullptr || n < 0) return nullptr;
  const ChildInfo* head = declaration->childInfo;
  if (n > head->slot) return nullptr;
  return GetChild(head->nodeOffset - head->slot + n);
}

int Zyl_Channel::GetChildLinkPositionCount(int position) {
  ChildCreation* declaration = channelInternal.GetChildCreateType(this, position);
  if (declaration == nullptr || declaration->childInfo == nullptr) return 0;
  return declaration->childInfo->slot;
}

Zyl_Channel* Zyl_Channel::GetChildFromLinkGuid(GUID type, int n) {
  int found = 0;
  for (int i = 0; i < children.GetItemCount(); ++i) {
    auto* entry = static_cast<ChildInfo*>(children.GetItem(i));
    if (entry == nullptr || entry->child == nullptr) continue;
    const ChannelType& stored = entry->child->CachedChannelType();
    if (!IsEqualGuid(stored.guid, type) && !IsEqualGuid(stored.baseGuid, type)) continue;
    if (found++ == n) return GetChild(i);
  }
  return nullptr;
}

int Zyl_Channel::GetChildTypeCount(GUID type) {
  int found = 0;
  for (int i = 0; i < children.GetItemCount(); ++i) {
    auto* entry = static_cast<ChildInfo*>(children.GetItem(i));
    if (entry == nullptr || entry->child == nullptr) continue;
    const ChannelType& stored = entry->child->CachedChannelType();
    if (IsEqualGuid(stored.guid, type) || IsEqualGuid(stored.baseGuid, type)) ++found;
  }
  return found;
}

void Zyl_Channel::RemoveChild(int index) {
  if (auto* entry = static_cast<ChildInfo*>(children.GetItem(index))) entry->child = nullptr;
}

void Zyl_Channel::RemoveChildren() {
  for (int i = 0; i < children.GetItemCount();) {
    auto* entry = static_cast<ChildInfo*>(children.GetItem(i));
    if (entry != nullptr) entry->child = nullptr;
    if (entry != nullptr && !entry->fixedEntry) {
      delete entry;
      children.RemoveItem(i);
    } else {
      ++i;
    }
  }
  channelInternal.RecalculateNodeOffsets(this);
}
