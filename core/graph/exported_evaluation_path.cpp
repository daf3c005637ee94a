// The evaluation path that the headers inline (child lookup, render count, tree count, list
// item, GUID equality), emitted here once more so that libCorelith keeps exporting each
// symbol for plug-ins built against headers that called them out of line.
#include "graph/zyl_channel.h"
#include "graph/zyl_channel_group.h"
#include "graph/zyl_guid.h"
#include "graph/zyl_list.h"

struct ExportedEvaluationPath {
  [[gnu::used]] static inline const auto getChild = &Zyl_Channel::GetChild;
  [[gnu::used]] static inline const auto checkRenderCount = &Zyl_Channel::CheckRenderCount;
  [[gnu::used]] static inline const auto treeCalculateCount =
      &Zyl_ChannelGroup::GetTreeCalculateCount;
  [[gnu::used]] static inline const auto getItem = &Zyl_List::GetItem;
  [[gnu::used]] static inline const auto isEqualGuid = &IsEqualGuid;
};
