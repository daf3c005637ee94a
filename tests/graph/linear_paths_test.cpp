// The fast forms of appends, adds, deferred links and release give what the plain forms
// (full renumbering, scans, one removal after the other) give.
#include <random>

#include "graph/channel_internal.h"
#include "graph/zyl_channel_group.h"
#include "graph_test_support.h"

namespace {

class LinearPaths : public EngineTest {};

struct Numbers {
  int nodeOffset;
  int slot;
  bool operator==(const Numbers&) const = default;
};

std::vector<Numbers> NumbersOf(TestChannel& channel) {
  std::vector<Numbers> numbers;
  for (int i = 0; i < channel.GetChildCount(); ++i) {
    ChildInfo* entry = channelInternal.GetChildInfo(&channel, i);
    numbers.push_back(entry ? Numbers{entry->nodeOffset, entry->slot} : Numbers{-1, -1});
  }
  return numbers;
}

TEST_F(LinearPaths, AppendsNumberLikeAFullRenumbering) {
  // Multi-link positions between single-link ones, filled in a random order of positions
  // and slots (beyond the end too, which opens empty entries).
  TestChannel parent;
  parent.Declare(wildcardGuid, 0);
  parent.Declare(wildcardGuid, -1);
  parent.Declare(wildcardGuid, 1);
  parent.Declare(wildcardGuid, -1);
  std::vector<std::unique_ptr<TestChannel>> children;
  std::mt19937 random(3);
  for (int i = 0; i < 200; ++i) {
    children.push_back(std::make_unique<TestChannel>());
    const int position = (random() % 2) ? 1 : 3;
    const int slot = static_cast<int>(random() % 8) - 1;
    parent.SetChild(children.back().get(), slot + parent.GetChildLinkPositionCount(position) / 2,
                    position);
    const auto fast = NumbersOf(parent);
    channelInternal.RecalculateNodeOffsets(&parent);
    ASSERT_EQ(fast, NumbersOf(parent)) << "after link " << i;
  }
}

TEST_F(LinearPaths, AddFindsTheFirstEntryHoldingTheChannel) {
  Zyl_ChannelGroup group(&engine), other(&engine);
  auto* a = new TestChannel;
  auto* b = new TestChannel;
  EXPECT_EQ(group.AddChannel(a), 0);
  EXPECT_EQ(group.AddChannel(b), 1);
  // Added to another group as well: its index and group change, its entry here stays.
  EXPECT_EQ(other.AddChannel(b), 0);
  EXPECT_EQ(group.AddChannel(b), 1);
  EXPECT_TRUE(group.GetIfChannelInGroup(b));
  other.SetChannel(nullptr, 0);
  // Stored a second time below its own entry: that lower entry is the one found.
  group.SetChannel(nullptr, 0);
  group.SetChannel(b, 0);
  EXPECT_EQ(group.AddChannel(b), 0);
  group.SetChannel(a, 0);
  EXPECT_EQ(group.AddChannel(b), 1);
  // The lowest empty entry is reused first, then the list grows.
  group.SetChannel(nullptr, 5);
  auto* c = new TestChannel;
  auto* d = new TestChannel;
  EXPECT_EQ(group.AddChannel(c), 2);
  EXPECT_EQ(group.AddChannel(d), 3);
  EXPECT_TRUE(group.RemoveChannel(c));
  EXPECT_FALSE(group.GetIfChannelInGroup(c));
  auto* e = new TestChannel;
  EXPECT_EQ(group.AddChannel(e), 2);
}

TEST_F(LinearPaths, DeferredLinksTakeTheirSlotsInAnyOrder) {
  // Links waiting for channels that arrive in another order than they were read, with the
  // records as added and as the loader keeps them (sorted); channel 2 is awaited twice.
  const std::vector<int> orders[] = {{4, 2, 5, 1, 3, 2}, {1, 2, 2, 3, 4, 5}, {5, 4, 3, 2, 2, 1}};
  for (const auto& awaited : orders) {
    for (const bool sorted : {false, true}) {
      SCOPED_TRACE(testing::Message() << "sorted " << sorted << ", first awaited " << awaited[0]);
      Zyl_ChannelGroup group(&engine);
      auto* parent = new TestChannel;
      parent->Declare(wildcardGuid, -1);
      group.SetChannel(parent, 0);
      const int links = static_cast<int>(awaited.size());
      for (int slot = 0; slot < links; ++slot) {
        group.AddChannelRequest(ChannelRequestInfo{awaited[slot], slot, parent, 0});
        parent->AddPendingLink(awaited[slot], slot);
      }
      if (sorted) parent->SortPendingLinks();
      std::vector<TestChannel*> loaded(6, nullptr);
      for (int index = 1; index <= 5; ++index) {
        loaded[index] = new TestChannel;
        group.SetChannel(loaded[index], index);
        group.CheckRequestListForIndex(index);
        EXPECT_EQ(parent->HasPendingLinks(), index < 5) << index;
      }
      for (int slot = 0; slot < links; ++slot) {
        EXPECT_EQ(parent->GetChildFromLinkPosition(0, slot), loaded[awaited[slot]]) << slot;
      }
    }
  }
}

// Records, when deleted, the children a watched channel still holds.
class Observer : public TestChannel {
 public:
  ~Observer() override {
    for (int i = 0; i < watched->GetChildCount(); ++i) {
      seen->push_back(channelInternal.GetInternalChild(watched, i));
    }
  }
  TestChannel* watched = nullptr;
  std::vector<Zyl_Channel*>* seen = nullptr;
};

TEST_F(LinearPaths, ReleaseEmptiesLinksAsEachRemovalWould) {
  // Removal i empties the links to channels carrying index i, also of other groups, in the
  // channels still there; a channel deleted on the way sees the links of those after it so.
  Zyl_ChannelGroup group(&engine), other(&engine);
  auto* first = new TestChannel;
  auto* second = new TestChannel;
  auto* observer = new Observer;
  auto* parent = new TestChannel;
  parent->Declare(wildcardGuid, -1);
  group.AddChannel(first);
  group.AddChannel(second);
  group.AddChannel(observer);
  group.AddChannel(parent);
  auto* stranger = new TestChannel;
  other.AddChannel(new TestChannel);
  other.AddChannel(stranger);  // index 1 of the other group
  TestChannel loose;           // no group, no index
  for (int i = 2; i < 6; ++i) other.AddChannel(new TestChannel);
  Zyl_Channel* far = other.GetChannel(5);  // an index beyond this group's entries
  parent->SetChild(first, -1, 0);
  parent->SetChild(stranger, -1, 0);
  parent->SetChild(&loose, -1, 0);
  parent->SetChild(far, -1, 0);
  parent->SetChild(second, -1, 0);
  std::vector<Zyl_Channel*> seen;
  observer->watched = parent;
  observer->seen = &seen;
  group.Release();
  const std::vector<Zyl_Channel*> expected{nullptr, nullptr, &loose, far, nullptr, nullptr};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(group.GetChannelCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(group.GetChannel(i), nullptr);
}

}  // namespace
