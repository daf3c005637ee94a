// A channel taken as the class of a channel type only when its type record names that type:
// a damaged catalogue or group file can put any channel where one of a type is expected.
#pragma once

#include "graph/zyl_channel.h"
#include "graph/zyl_guid.h"

// `channel` as `Channel` when its own type GUID is `type`, else null.
template <class Channel>
Channel* AsChannelOfType(Zyl_Channel* channel, const GUID& type) {
  if (channel == nullptr || !IsEqualGuid(channel->CachedChannelType().guid, type)) return nullptr;
  return static_cast<Channel*>(channel);
}
