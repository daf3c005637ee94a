// Group files whose links make the graph endless: a channel linked to itself (which no
// editor can make, so the file is patched) and a cycle of links through three channels.
// Loading keeps the links; every frame ends, each channel computing once (the tree count).
#include <gtest/gtest.h>

#include <string>

#include "group_file_fixture.h"

namespace {

class GroupLinkFaults : public GroupFileTest {
 protected:
  // Three nodes; links from `from` to `to` at the single-link position 0.
  std::string Saved(std::initializer_list<std::pair<int, int>> links) {
    Zyl_ChannelGroup group(&engine);
    TestChannel* nodes[3];
    for (TestChannel*& node : nodes) {
      node = FileEngine::NewNode();
      group.AddChannel(node);
    }
    for (const auto& [from, to] : links) EXPECT_GE(nodes[from]->SetChild(nodes[to], 0, 0), 0);
    return SaveToMemory(group);
  }
  // Frames from channel 0; each channel's computations.
  std::vector<int> Evaluate(Zyl_ChannelGroup& group, int frames) {
    group.SetStartChannel(0);
    for (int frame = 0; frame < frames; ++frame) group.CallStartChannel();
    std::vector<int> counts;
    for (int i = 0; i < group.GetChannelCount(); ++i) {
      counts.push_back(static_cast<TestChannel*>(group.GetChannel(i))->computeCount);
    }
    return counts;
  }
};

TEST_F(GroupLinkFaults, ChannelLinkedToItselfInTheFileEvaluatesOncePerFrame) {
  std::string bytes = Saved({{0, 1}});
  // Channel 0's one link names channel 1; make it name channel 0.
  const std::string link = IntBlock("CHLI", 1);
  const size_t at = bytes.find(link);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, link.size(), IntBlock("CHLI", 0));
  Zyl_ChannelGroup group(&engine);
  ASSERT_TRUE(LoadFromMemory(group, bytes));
  ASSERT_EQ(group.GetChannelCount(), 3);
  Zyl_Channel* first = group.GetChannel(0);
  // Whether the self-link is kept or refused, evaluation ends and computes once per frame.
  const Zyl_Channel* child = first->GetChildFromLinkPosition(0, 0);
  EXPECT_TRUE(child == nullptr || child == first);
  EXPECT_EQ(Evaluate(group, 3), (std::vector<int>{3, 0, 0}));
}

TEST_F(GroupLinkFaults, CycleOfLinksInTheFileEvaluatesOncePerFrame) {
  const std::string bytes = Saved({{0, 1}, {1, 2}, {2, 0}});
  Zyl_ChannelGroup group(&engine);
  ASSERT_TRUE(LoadFromMemory(group, bytes));
  ASSERT_EQ(group.GetChannelCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(group.GetChannel(i)->GetChildFromLinkPosition(0, 0), group.GetChannel((i + 1) % 3));
  }
  EXPECT_EQ(Evaluate(group, 4), (std::vector<int>{4, 4, 4}));
}

}  // namespace
