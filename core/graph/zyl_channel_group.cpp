// Zyl_ChannelGroup: channel indices, removal and transfer, start channel, tree count,
// deferred links and release. Parameters are in group_parameters.cpp, public channels in
// group_public_channels.cpp, files in group_file_save.cpp and group_file_load.cpp.
#include "graph/zyl_channel_group.h"

#include "graph/channel_internal.h"
#include "graph/channel_messages.h"
#include "graph/zyl_channel.h"
#include "platform/guid.h"
#include "runtime/engine_interface.h"
#include "runtime/engine_interface_ext.h"

// The parameter channel gets the engine argument as given, which may be null, while the group
// itself falls back to globalEngine.
Zyl_ChannelGroup::Zyl_ChannelGroup(EngineInterface* engine)
    : parameterChannel(engine),
      uniqueGroupGuid(platform::newGuid()),
      engineInterface(engine ? engine : globalEngine) {}

Zyl_ChannelGroup::~Zyl_ChannelGroup() {
  // The flag is set before Release, so Release removes each index directly, and RemoveChannel
  // skips its scan of every other channel for links.
  destroying = true;
  Release();
}

void Zyl_ChannelGroup::ReleaseRecords() {
  // Deferred links that are still waiting are dropped, not completed.
  channelRequests.clear();
  for (int i = 0; i < parameters.GetItemCount(); ++i) {
    delete static_cast<ParameterInterfaceInfo*>(parameters.GetItem(i));
  }
  parameters.ReleaseItems();
}

void Zyl_ChannelGroup::Release() {
  // Either way, the entries of the channels list stay behind as empty slots that AddChannel
  // reuses, lowest first.
  if (destroying) {
    for (int i = 0; i < channels.GetItemCount(); ++i) RemoveChannel(i);
  } else {
    ReleaseChannels();
  }
  parameterChannel.SetChannel(nullptr);
  startChannel = 0;
  ReleaseRecords();
}

int Zyl_ChannelGroup::GetGroupIndex() { return groupIndex; }
void Zyl_ChannelGroup::SetGroupIndex(int index) { groupIndex = index; }

void Zyl_ChannelGroup::AddChannelRequest(ChannelRequestInfo request) {
  // Requests are grouped by the channel index they wait for and kept in the order they were added.
  channelRequests[request.channelIndex].push_back(request);
}

void Zyl_ChannelGroup::CheckRequestListForIndex(int index) {
  // Requests for other indices are never looked at. A request that cannot be completed
  // stays, in its place before any added while completing the others.
  std::vector<ChannelRequestInfo> kept;
  for (auto waiting = channelRequests.find(index); waiting != channelRequests.end();
       waiting = channelRequests.find(index)) {
    // The bucket is taken out before the checks run, because completing a request may add new
    // requests for the same index; the next pass of the find loop handles those.
    std::vector<ChannelRequestInfo> requests = std::move(waiting->second);
    channelRequests.erase(waiting);
    for (const ChannelRequestInfo& request : requests) {
      if (!channelInternal.CheckChannelRequest(request.requester, request.channelIndex,
                                               request.slot, GetChannel(index),
                                               request.linkPosition)) {
        kept.push_back(request);
      }
    }
  }
  // The kept requests are written back only after the loop; storing them inside it would let find
  // return them again, and the loop would never end.
  if (!kept.empty()) channelRequests[index] = std::move(kept);
}

void Zyl_ChannelGroup::StoreEntry(Zyl_Channel* channel, int index) {
  if (index < 0) return;
  // The count before SetItem tells which slots a grown list opened below the index.
  const int oldCount = channels.GetItemCount();
  auto* previous = static_cast<Zyl_Channel*>(channels.GetItem(index));
  channels.SetItem(channel, index);
  if (index >= channels.GetItemCount()) return;  // the list could not grow
  // Example: with 3 entries, storing at 6 opens slots 3, 4 and 5, and all three become empty
  // candidates.
  for (int i = oldCount; i < index; ++i) emptyEntries.push(i);
  if (previous != nullptr) {
    auto held = entryCounts.find(previous);
    // A channel's record is erased once no entry holds it, so entryCounts only ever names stored
    // channels.
    if (held != entryCounts.end() && --held->second == 0) entryCounts.erase(held);
  }
  if (channel != nullptr) {
    ++entryCounts[channel];
  } else {
    // An emptied entry becomes a candidate for reuse at once.
    emptyEntries.push(index);
  }
}

void Zyl_ChannelGroup::ForgetEntries() {
  entryCounts.clear();
  emptyEntries = {};
}

int Zyl_ChannelGroup::FirstEntryOf(Zyl_Channel* channel) {
  auto held = entryCounts.find(channel);
  if (held == entryCounts.end()) return -1;
  const int own = channel->GetChannelIDIndexNr();
  // Fast path: the channel is held exactly once, belongs to this group and sits at its own index.
  // Otherwise a scan finds the lowest entry; example: a channel stored at 2 and 5 has a count of
  // 2, so the scan returns 2.
  if (held->second == 1 && channel->GetChannelGroup() == this && channels.GetItem(own) == channel) {
    return own;
  }
  // Stored more than once, or by SetChannel away from its own index.
  for (int i = 0; i < channels.GetItemCount(); ++i) {
    if (channels.GetItem(i) == channel) return i;
  }
  return -1;
}

int Zyl_ChannelGroup::AddChannel(Zyl_Channel* channel) {
  if (channel == nullptr) return -1;
  const int existing = FirstEntryOf(channel);
  // Adding a channel that is already present returns its index and stores no second entry.
  if (existing >= 0) return existing;
  // The lowest empty entry, else a new one at the end.
  int index = channels.GetItemCount();
  while (!emptyEntries.empty()) {
    const int candidate = emptyEntries.top();
    if (candidate < channels.GetItemCount() && channels.GetItem(candidate) == nullptr) {
      index = candidate;
      break;
    }
    // Stale candidates are popped: indices past the end, or entries filled since. A usable
    // candidate stays on the heap and is popped as stale later. Example: candidates {1, 4} with
    // entry 1 already filled give index 4.
    emptyEntries.pop();
  }
  StoreEntry(channel, index);
  // When the list could not grow, the channel keeps its old index and group, and -1 is returned.
  if (channels.GetItem(index) != channel) return -1;
  channelInternal.SetChannelIDIndexNr(channel, index);
  channelInternal.SetChannelGroup(channel, this);
  return index;
}

bool Zyl_ChannelGroup::RemoveChannel(Zyl_Channel* channel) {
  if (channel == nullptr) return false;
  const int index = FirstEntryOf(channel);
  // Only the lowest entry that holds the channel is removed.
  return index >= 0 && RemoveChannel(index);
}

void Zyl_ChannelGroup::AnnounceRemoval(Zyl_Channel* channel) {
  EngineInterface* engine = OwnEngine();
  EngineInterfaceExt* extension = engine ? engine->extension : nullptr;
  // Without an engine extension, nothing is announced; a normal, parameter or custom-get channel
  // is never announced.
  if (extension == nullptr) return;
  if (IsPublicType(channel->GetChannelInterfaceType())) {
    extension->CheckPublicChannelRemoval(channel, poolNr);
  } else if (channel->GetChannelInterfaceType() == HUX_PUBLICCALL) {
    extension->CheckPublicCallChannelRemoval(channel);
  }
}

bool Zyl_ChannelGroup::RemoveChannel(int index) {
  auto* channel = static_cast<Zyl_Channel*>(channels.GetItem(index));
  if (channel == nullptr) return false;
  AnnounceRemoval(channel);
  if (!destroying) {
    for (int i = 0; i < channels.GetItemCount(); ++i) {
      // Every entry is passed in, including empty ones and the removed channel itself, so every
      // remaining link to this index is checked.
      channelInternal.CheckIndexNrRemoval(static_cast<Zyl_Channel*>(channels.GetItem(i)), index);
    }
  }
  // The entry is emptied first so that nothing reaches the channel while it is deleted.
  StoreEntry(nullptr, index);
  delete channel;
  return true;
}

bool Zyl_ChannelGroup::TransferChannel(int index, Zyl_ChannelGroup* other) {
  auto* channel = static_cast<Zyl_Channel*>(channels.GetItem(index));
  if (channel == nullptr || other == nullptr || other == this) return false;
  // AddChannel gives the channel its index and group in the other group first; the entry here is
  // emptied only when that succeeds, and the channel is neither announced nor deleted.
  if (other->AddChannel(channel) < 0) return false;
  StoreEntry(nullptr, index);
  return true;
}

int Zyl_ChannelGroup::GetChannelCount() { return channels.GetItemCount(); }

Zyl_Channel* Zyl_ChannelGroup::GetChannel(const char* name) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < channels.GetItemCount(); ++i) {
    auto* channel = static_cast<Zyl_Channel*>(channels.GetItem(i));
    if (channel == nullptr || channel->GetChannelName() == nullptr) continue;
    // Names match without regard to case, and the lowest index wins; channels without a name are
    // skipped.
    if (TextEqualIgnoringCase(channel->GetChannelName(), name)) return channel;
  }
  return nullptr;
}

Zyl_Channel* Zyl_ChannelGroup::GetChannel(int index) {
  return static_cast<Zyl_Channel*>(channels.GetItem(index));
}

void Zyl_ChannelGroup::SetChannel(Zyl_Channel* channel, int index) { StoreEntry(channel, index); }

const char* Zyl_ChannelGroup::GetChannelGroupFileName() { return fileName.GetString(); }

bool Zyl_ChannelGroup::GetIfChannelInGroup(Zyl_Channel* channel) {
  // The check uses the entry records, not a scan of the list.
  return channel != nullptr && entryCounts.count(channel) != 0;
}

void Zyl_ChannelGroup::CheckPublicChannelRemoval(Zyl_Channel* publicChannel, int instance) {
  for (int i = 0; i < channels.GetItemCount(); ++i) {
    channelInternal.CheckPublicChannelInstanceRemoval(
        static_cast<Zyl_Channel*>(channels.GetItem(i)), publicChannel, instance);
  }
}

void Zyl_ChannelGroup::CallStartChannel() {
  // The count is stepped before the start channel runs, so CheckRenderCount in its channels sees a
  // new count and they compute again. A start channel of -1 means index 0.
  IncreaseTreeCount();
  Zyl_Channel* start = GetChannel(startChannel == -1 ? 0 : startChannel);
  if (start != nullptr) start->CallChannel();
}

void Zyl_ChannelGroup::SetStartChannel(int index) { startChannel = index; }
int Zyl_ChannelGroup::GetStartChannel() { return startChannel; }
int Zyl_ChannelGroup::GetPoolNr() { return poolNr; }
void Zyl_ChannelGroup::SetPoolNr(int instance) { poolNr = instance; }
const char* Zyl_ChannelGroup::GetPoolName() { return poolName.GetString(); }
void Zyl_ChannelGroup::SetPoolName(const char* name) { poolName.SetString(name); }

GUID Zyl_ChannelGroup::GetUniqueGroupGuid() { return uniqueGroupGuid; }
void Zyl_ChannelGroup::SetChannelGroupFileName(const char* path) { fileName.SetString(path); }
bool Zyl_ChannelGroup::GetIfArrayGroup() { return arrayGroup; }
void Zyl_ChannelGroup::SetIfArrayGroup(bool isArray) { arrayGroup = isArray; }

platform::WindowHandle Zyl_ChannelGroup::GetParentWindow() {
  if (parentWindow != nullptr) return parentWindow;
  EngineInterface* engine = OwnEngine();
  return engine ? engine->GetWindowHandle() : nullptr;
}

void Zyl_ChannelGroup::SetParentWindow(platform::WindowHandle window) { parentWindow = window; }
bool Zyl_ChannelGroup::GetReadOnly() { return readOnly; }
void Zyl_ChannelGroup::SetReadOnly(bool value) { readOnly = value; }

void Zyl_ChannelGroup::IncreaseTreeCount() {
  // The count goes from 29999 to 30000 (maxTreeCount) and then back to 0; from its first value of
  // -1, the first step gives 0.
  treeCount = treeCount > maxTreeCount - 1 ? 0 : treeCount + 1;
}

void Zyl_ChannelGroup::ReleaseChannels() {
  // Removing the channels one by one in index order empties, just before channel i goes,
  // every link of the channels still there whose child carries index i. The links are
  // gathered once by that index (owner index, entry index), so each removal visits its own.
  const int count = channels.GetItemCount();
  auto forEachLink = [&](auto visit) {
    for (int owner = 0; owner < count; ++owner) {
      auto* channel = static_cast<Zyl_Channel*>(channels.GetItem(owner));
      if (channel == nullptr) continue;
      const int entries = channel->GetChildCount();
      for (int e = 0; e < entries; ++e) {
        ChildInfo* entry = channelInternal.GetChildInfo(channel, e);
        if (entry == nullptr || entry->child == nullptr) continue;
        const int target = entry->child->GetChannelIDIndexNr();
        // Targets outside 0 to count-1, such as an unassigned -1, have no removal step of their
        // own and are left alone.
        if (target >= 0 && target < count) visit(target, owner, e);
      }
    }
  };
  std::vector<int32_t> first(static_cast<size_t>(count) + 1, 0);
  forEachLink([&](int target, int, int) { ++first[static_cast<size_t>(target) + 1]; });
  // This is a counting sort by target index. Example: with 3 channels and links to 2, 0 and 2, the
  // counts [0,1,0,2] become [0,1,1,3]; target 0 then owns slot 0, target 1 none, and target 2
  // slots 1 to 2.
  for (int i = 0; i < count; ++i) first[i + 1] += first[i];
  std::vector<int32_t> next(first.begin(), first.end() - 1);
  std::vector<std::pair<int32_t, int32_t>> links(static_cast<size_t>(first[count]));
  forEachLink([&](int target, int owner, int e) {
    links[static_cast<size_t>(next[static_cast<size_t>(target)]++)] = {owner, e};
  });

  for (int i = 0; i < count; ++i) {
    auto* channel = static_cast<Zyl_Channel*>(channels.GetItem(i));
    if (channel == nullptr) continue;
    AnnounceRemoval(channel);
    for (int k = first[i]; k < first[i + 1]; ++k) {
      const auto [owner, e] = links[static_cast<size_t>(k)];
      ChildInfo* entry = channelInternal.GetChildInfo(
          static_cast<Zyl_Channel*>(channels.GetItem(owner)), e);
      // The entry is checked again because links may have changed since they were gathered, for
      // example during the announcement or the delete of an earlier channel.
      if (entry != nullptr && entry->child != nullptr &&
          entry->child->GetChannelIDIndexNr() == i) {
        entry->child = nullptr;
      }
    }
    StoreEntry(nullptr, i);
    delete channel;
  }
  // Entries that appeared while the channels went are removed the ordinary way.
  for (int i = count; i < channels.GetItemCount(); ++i) RemoveChannel(i);
}
