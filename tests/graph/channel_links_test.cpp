// Link declarations, SetChild and SetChildByType, lookups, removal and pending links.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "graph/channel_internal.h"
#include "graph_test_support.h"

namespace {

// The user-info text SetChild posts when a channel's type is refused at a single-link position;
// SingleLinkPositionChecksType looks for it in the captured messages.
constexpr const char* notAccepted =
    "This channel was unable to be linked. The type of the channel was not accepted at this "
    "link position";

// Positions 0 and 1: one matrix each; 2: one float; 3: any number of any type.
class ChannelLinks : public EngineTest {
 protected:
  // Declaration order fixes each head's child index, so a new fixture's list is h0 to h3 at
  // indices 0 to 3; the wildcard declared with -1 becomes position 3.
  ChannelLinks() {
    parent.Declare(matrixGuid, 0);
    parent.Declare(matrixGuid, 1);
    parent.Declare(floatGuid, 2);
    parent.Declare(wildcardGuid, -1);
  }

  // The child list as text: a child's name, "h<position>" for an empty head, "_" for an
  // empty extra entry; slots in brackets.
  std::string Describe() {
    // Building the whole list as one string lets a test check order, contents and slot numbers in
    // one comparison.
    std::string text;
    for (int i = 0; i < parent.GetChildCount(); ++i) {
      ChildInfo* entry = channelInternal.GetChildInfo(&parent, i);
      if (!text.empty()) text += ' ';
      if (entry->child != nullptr) {
        text += entry->child->GetChannelName();
      } else if (entry->fixedEntry) {
        text += "h" + std::to_string(entry->linkPosition);
      } else {
        text += "_";
      }
      text += "[" + std::to_string(entry->slot) + "]";
      // Every Describe call also checks that each entry's nodeOffset equals its index, so tests
      // that insert or remove entries verify that offsets are renumbered.
      EXPECT_EQ(entry->nodeOffset, i);
    }
    return text;
  }

  TestChannel parent{nullGuid, nullGuid, "parent"};
  TestChannel m1{matrixGuid, nullGuid, "m1"};
  // m2's second guid is matrixGuid, which lets the matrix-only positions accept it
  // (SingleLinkPositionChecksType, LookupByGuidCountsOwnAndBaseType).
  TestChannel m2{derivedMatrixGuid, matrixGuid, "m2"};
  TestChannel m3{matrixGuid, nullGuid, "m3"};
  TestChannel f{floatGuid, nullGuid, "f"};
  TestChannel x{floatGuid, nullGuid, "x"};
  // y and z have the null type, so by type they only fit the wildcard position 3.
  TestChannel y{nullGuid, nullGuid, "y"};
  TestChannel z{nullGuid, nullGuid, "z"};
};

// Each declaration's ChildCreation points at the head entry at the same index; indices 4 and -1
// fall outside the four declarations and give nullptr.
TEST_F(ChannelLinks, DeclarationsCreateOneHeadEach) {
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] h3[0]");
  EXPECT_EQ(channelInternal.GetChildCreationCount(&parent), 4);
  for (int p = 0; p < 4; ++p) {
    ChildCreation* declaration = channelInternal.GetChildCreateType(&parent, p);
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->childInfo, channelInternal.GetChildInfo(&parent, p));
  }
  EXPECT_EQ(channelInternal.GetChildCreateType(&parent, 4), nullptr);
  EXPECT_EQ(channelInternal.GetChildCreateType(&parent, -1), nullptr);
}

// SetChild returns the child index; links at a multi-link position go in before its head, so x
// takes index 3, y index 4, and the head moves to index 5 with slot 2.
TEST_F(ChannelLinks, MultiLinkPositionAppendsBeforeItsHead) {
  EXPECT_EQ(parent.SetChild(&x, -1, 3), 3);
  EXPECT_EQ(parent.SetChild(&y, -1, 3), 4);
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] x[0] y[1] h3[2]");
  EXPECT_EQ(parent.GetChildLinkPositionCount(3), 2);
  EXPECT_EQ(parent.GetChildFromLinkPosition(3, 0), &x);
  EXPECT_EQ(parent.GetChildFromLinkPosition(3, 1), &y);
  // A slot equal to or past the linked count, or a position with no declaration, yields nullptr.
  EXPECT_EQ(parent.GetChildFromLinkPosition(3, 2), nullptr);
  EXPECT_EQ(parent.GetChildFromLinkPosition(3, 3), nullptr);
  EXPECT_EQ(parent.GetChildFromLinkPosition(4, 0), nullptr);
}

// Asking for slot 5 when only slots 0 and 1 exist inserts empty entries for slots 2 to 4, so z
// lands at index 3 + 5 = 8 and the head gets slot 6.
TEST_F(ChannelLinks, SlotBeyondTheEndInsertsEmptySlots) {
  parent.SetChild(&x, -1, 3);
  parent.SetChild(&y, -1, 3);
  EXPECT_EQ(parent.SetChild(&z, 5, 3), 8);
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] x[0] y[1] _[2] _[3] _[4] z[5] h3[6]");
  EXPECT_EQ(parent.GetChildFromLinkPosition(3, 5), &z);
  // An existing slot is replaced in place.
  EXPECT_EQ(parent.SetChild(&m1, 3, 3), 6);
  EXPECT_EQ(parent.GetChildFromLinkPosition(3, 3), &m1);
}

// With last = maxLinkSlot, z sits at index 3 + last, the position counts last + 1 slots, and the
// head follows at index 3 + last + 1 with slot last + 1.
TEST_F(ChannelLinks, SlotAtTheLimitInsertsEverySlotBeforeIt) {
  const int last = Zyl_Channel::maxLinkSlot;
  EXPECT_EQ(parent.SetChild(&z, last, 3), 3 + last);
  EXPECT_EQ(parent.GetChildLinkPositionCount(3), last + 1);
  EXPECT_EQ(parent.GetChildFromLinkPosition(3, last), &z);
  EXPECT_EQ(parent.GetChildFromLinkPosition(3, last - 1), nullptr);
  EXPECT_EQ(channelInternal.GetChildInfo(&parent, 3 + last + 1)->slot, last + 1);  // the head
}

TEST_F(ChannelLinks, SlotsAtTheLimitCostTimeInProportionToTheirEntries) {
  // Forty channels with a link at the last slot make 2.6 million entries. Made one by one
  // at the head's index, every entry moved all the earlier ones (about 14 s); grown at once,
  // the list takes well under a second even in a sanitizer build.
  std::vector<std::unique_ptr<TestChannel>> parents;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 40; ++i) {
    auto& owner = parents.emplace_back(std::make_unique<TestChannel>());
    owner->Declare(matrixGuid, 0);
    owner->Declare(wildcardGuid, -1);
    // Each owner has a matrix head at index 0 and the wildcard at position 1, so z lands at index
    // 1 + maxLinkSlot.
    ASSERT_EQ(owner->SetChild(&z, Zyl_Channel::maxLinkSlot, 1), 1 + Zyl_Channel::maxLinkSlot);
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The bound sits well above the grown-at-once cost and well below the one-by-one cost described
  // above.
  EXPECT_LT(elapsed, std::chrono::seconds(4));
  EXPECT_EQ(parents.back()->GetChildFromLinkPosition(1, Zyl_Channel::maxLinkSlot), &z);
  EXPECT_EQ(parents.back()->GetChildLinkPositionCount(1), Zyl_Channel::maxLinkSlot + 1);
}

// A refused link returns -1, posts notAccepted and leaves the existing child in place; accepted
// single-link children replace the head, so m2 fills h1 with slot 0.
TEST_F(ChannelLinks, SingleLinkPositionChecksType) {
  EXPECT_EQ(parent.SetChild(&m1, -1, 0), 0);
  EXPECT_EQ(parent.GetChild(0), &m1);
  EXPECT_EQ(parent.SetChild(&m2, -1, 1), 1);  // accepted by its base type
  EXPECT_EQ(parent.SetChild(&f, -1, 0), -1);
  EXPECT_TRUE(capture.Contains(userInfoMessageType, notAccepted));
  EXPECT_EQ(parent.GetChild(0), &m1);
  EXPECT_EQ(Describe(), "m1[0] m2[0] h2[0] h3[0]");
}

// A null child, the parent itself and a slot above maxLinkSlot each return -1 and leave the list
// untouched.
TEST_F(ChannelLinks, RefusesNullSelfAndHugeSlots) {
  EXPECT_EQ(parent.SetChild(nullptr, -1, 3), -1);
  EXPECT_EQ(parent.SetChild(&parent, -1, 3), -1);
  EXPECT_EQ(parent.SetChild(&y, Zyl_Channel::maxLinkSlot + 1, 3), -1);
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] h3[0]");
}

// Slot -2 is reported but then handled like -1: y is appended at position 3 and gets index 3,
// because m1 filled the position 1 head in place rather than adding an entry.
TEST_F(ChannelLinks, SlotBelowMinusOneIsReportedAndAppends) {
  parent.SetChild(&m1, -1, 1);
  EXPECT_EQ(parent.SetChild(&y, -2, 3), 3);
  EXPECT_TRUE(
      capture.Contains(userInfoMessageType, "Zyl_Channel::SetChild targetChannel<-1 is out of range"));
  EXPECT_EQ(Describe(), "h0[0] m1[0] h2[0] y[0] h3[1]");
}

// With no position given, SetChildByType takes the first declared position that accepts the type:
// m1 gets 0, m2 gets 1 through its base type, m3 finds both matrix heads taken and goes to the
// wildcard at index 3.
TEST_F(ChannelLinks, SetChildByTypeFillsPositionsInOrder) {
  EXPECT_EQ(channelInternal.SetChildByType(&parent, &m1, -1), 0);
  EXPECT_EQ(channelInternal.SetChildByType(&parent, &m2, -1), 1);
  EXPECT_EQ(channelInternal.SetChildByType(&parent, &m3, -1), 3);
  EXPECT_EQ(Describe(), "m1[0] m2[0] h2[0] m3[0] h3[1]");
  // Position 2 takes the float f, so its head at index 2 is returned.
  EXPECT_EQ(channelInternal.SetChildByType(&parent, &f, -1), 2);
}

// RemoveChild by index empties x's entry rather than deleting it; SetChildByType then reuses that
// empty slot 0 instead of appending after y.
TEST_F(ChannelLinks, SetChildByTypeFillsFirstEmptySlot) {
  parent.SetChild(&x, -1, 3);
  parent.SetChild(&y, -1, 3);
  parent.RemoveChild(3);
  EXPECT_EQ(channelInternal.SetChildByType(&parent, &z, -1), 3);
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] z[0] y[1] h3[2]");
}

// Positions 7 and -5 were not declared, so placement falls back to type: the null-typed z goes to
// the wildcard at index 3, m1 to matrix position 0.
TEST_F(ChannelLinks, PositionOutOfRangePlacesByType) {
  EXPECT_EQ(parent.SetChild(&z, 0, 7), 3);
  EXPECT_EQ(parent.SetChild(&m1, 0, -5), 0);
  EXPECT_EQ(Describe(), "m1[0] h1[0] h2[0] z[0] h3[1]");
}

// A declaration whose request link matches one already held is refused with an error and the count
// stays 4; with request link -1 it is added as a fifth.
TEST_F(ChannelLinks, DuplicateRequestLinkIsRefused) {
  ChildCreation declaration;
  declaration.requestLink = 2;
  parent.SetChildCreateType(declaration, 4);
  EXPECT_TRUE(capture.Contains(errorMessageType,
                               "Can't add child creation with the same request link!"));
  EXPECT_EQ(channelInternal.GetChildCreationCount(&parent), 4);
  declaration.requestLink = -1;
  parent.SetChildCreateType(declaration, 4);
  EXPECT_EQ(channelInternal.GetChildCreationCount(&parent), 5);
}

// Counting by matrixGuid finds m1 by its own type and m2 by its base; derivedMatrixGuid matches
// only m2, and index 2 of the matrix matches is past the two found.
TEST_F(ChannelLinks, LookupByGuidCountsOwnAndBaseType) {
  parent.SetChild(&m1, -1, 0);
  parent.SetChild(&m2, -1, 1);
  parent.SetChild(&f, -1, 2);
  EXPECT_EQ(parent.GetChildTypeCount(matrixGuid), 2);
  EXPECT_EQ(parent.GetChildFromLinkGuid(matrixGuid, 1), &m2);
  EXPECT_EQ(parent.GetChildFromLinkGuid(matrixGuid, 2), nullptr);
  EXPECT_EQ(parent.GetChildTypeCount(derivedMatrixGuid), 1);
}

// RemoveChildren drops every link, including the appended wildcard entries, but the four heads
// stay at slot 0.
TEST_F(ChannelLinks, RemoveChildrenKeepsEmptyHeads) {
  parent.SetChild(&m1, -1, 0);
  parent.SetChild(&x, -1, 3);
  parent.SetChild(&y, -1, 3);
  parent.RemoveChildren();
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] h3[0]");
  EXPECT_EQ(parent.GetChildLinkPositionCount(3), 0);
}

// Removing y by pointer leaves an empty entry, SortChilderen closes the gap and renumbers slots,
// RemoveChildPosition deletes an appended entry outright but not a head, and ReleaseChilderen
// clears both the entries and the declarations.
TEST_F(ChannelLinks, RemovalOperations) {
  parent.SetChild(&x, -1, 3);
  parent.SetChild(&y, -1, 3);
  parent.SetChild(&z, -1, 3);
  channelInternal.RemoveChild(&parent, &y);
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] x[0] _[1] z[2] h3[3]");
  channelInternal.SortChilderen(&parent);
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] x[0] z[1] h3[2]");
  channelInternal.RemoveChildPosition(&parent, 3);
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] z[0] h3[1]");
  channelInternal.RemoveChildPosition(&parent, 0);  // a head stays
  EXPECT_EQ(parent.GetChildCount(), 5);
  channelInternal.ReleaseChilderen(&parent);
  EXPECT_EQ(parent.GetChildCount(), 0);
  EXPECT_EQ(channelInternal.GetChildCreationCount(&parent), 0);
}

// CheckIndexNrRemoval(4) empties the entry holding the channel whose ID index is 4 (x) and leaves
// y at slot 1.
TEST_F(ChannelLinks, IndexRemovalEmptiesMatchingLinks) {
  channelInternal.SetChannelIDIndexNr(&x, 4);
  channelInternal.SetChannelIDIndexNr(&y, 5);
  parent.SetChild(&x, -1, 3);
  parent.SetChild(&y, -1, 3);
  channelInternal.CheckIndexNrRemoval(&parent, 4);
  EXPECT_EQ(Describe(), "h0[0] h1[0] h2[0] _[0] y[1] h3[2]");
}

// GetChildLinkPosition maps a child index to its link position, -1 past the end; a null parent
// gives nullptr or -1, and the empty head at index 0 gives no child.
TEST_F(ChannelLinks, EntryQueries) {
  parent.SetChild(&x, -1, 3);
  EXPECT_EQ(channelInternal.GetChildLinkPosition(&parent, 3), 3);
  EXPECT_EQ(channelInternal.GetChildLinkPosition(&parent, 9), -1);
  EXPECT_EQ(channelInternal.GetInternalChild(&parent, 3), &x);
  EXPECT_FALSE(channelInternal.GetIfExternalChild(&parent, 3));
  EXPECT_EQ(parent.GetChild(-1), nullptr);
  EXPECT_EQ(parent.GetChild(0), nullptr);
  EXPECT_EQ(channelInternal.GetChildInfo(nullptr, 0), nullptr);
  EXPECT_EQ(channelInternal.SetChildByType(nullptr, &x, -1), -1);
}

// A pending request completes only when both of its numbers match: request 7 with slot 0 is
// refused, with slot 1 it links y at position 3 slot 1, and pending links remain until request 8
// is also met.
TEST_F(ChannelLinks, PendingLinkCompletes) {
  parent.AddPendingLink(7, 1);
  parent.AddPendingLink(8, 0);
  EXPECT_FALSE(channelInternal.CheckChannelRequest(&parent, 7, 0, &y, 3));
  EXPECT_TRUE(channelInternal.CheckChannelRequest(&parent, 7, 1, &y, 3));
  EXPECT_EQ(parent.GetChildFromLinkPosition(3, 1), &y);
  EXPECT_TRUE(parent.HasPendingLinks());
  EXPECT_TRUE(channelInternal.CheckChannelRequest(&parent, 8, 0, &m1, 0));
  EXPECT_FALSE(parent.HasPendingLinks());
  EXPECT_EQ(parent.GetChild(0), &m1);
}

// For an HUX_CUSTOMCHANNELGET child, GetChild returns what GetChannelFromChannel gives (z), the
// entry counts as external, and GetInternalChild still returns the stored channel.
TEST_F(ChannelLinks, CustomGetChildStandsForAnother) {
  class Redirect : public TestChannel {
   public:
    Zyl_Channel* target = nullptr;
    Zyl_Channel* GetChannelFromChannel(Zyl_Channel*, ChildInfo*) override { return target; }
  };
  Redirect redirect;
  redirect.SetChannelName("r");
  redirect.SetChannelInterfaceType(HUX_CUSTOMCHANNELGET);
  redirect.target = &z;
  parent.SetChild(&redirect, -1, 3);
  EXPECT_EQ(parent.GetChild(3), &z);
  EXPECT_TRUE(channelInternal.GetIfExternalChild(&parent, 3));
  EXPECT_EQ(channelInternal.GetInternalChild(&parent, 3), &redirect);
}

// RemoveChild given z matches the entry whose stored channel resolves to z, so redirect's entry is
// emptied while y's is kept.
TEST_F(ChannelLinks, RemoveChildSeesThroughExternalChildren) {
  class Redirect : public TestChannel {
   public:
    Zyl_Channel* target = nullptr;
    Zyl_Channel* GetChannelFromChannel(Zyl_Channel*, ChildInfo*) override { return target; }
  };
  Redirect redirect;
  redirect.SetChannelInterfaceType(HUX_CUSTOMCHANNELGET);
  redirect.target = &z;
  parent.SetChild(&redirect, -1, 3);
  parent.SetChild(&y, -1, 3);
  channelInternal.RemoveChild(&parent, &z);
  EXPECT_EQ(channelInternal.GetInternalChild(&parent, 3), nullptr);
  EXPECT_EQ(channelInternal.GetInternalChild(&parent, 4), &y);
}

// A HUX_PARAMETER child resolves through the group's parameters; with none it yields nullptr,
// though the entry still counts as external.
TEST_F(ChannelLinks, ParameterChildWithoutGroupParametersResolvesToNothing) {
  TestChannel placeholder;
  placeholder.SetChannelInterfaceType(HUX_PARAMETER);
  parent.SetChild(&placeholder, -1, 3);
  EXPECT_EQ(parent.GetChild(3), nullptr);
  EXPECT_TRUE(channelInternal.GetIfExternalChild(&parent, 3));
}

// Names longer than 500 characters keep only their first 500; a null name still leaves a non-null
// name to read.
TEST_F(ChannelLinks, NamesAreCutAt500) {
  const std::string name(600, 'n');
  TestChannel channel;
  channel.SetChannelName(name.c_str());
  EXPECT_EQ(std::string(channel.GetChannelName()), name.substr(0, 500));
  channel.SetChannelName(nullptr);
  EXPECT_NE(channel.GetChannelName(), nullptr);
}

}  // namespace
