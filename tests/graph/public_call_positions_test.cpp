// Link positions of public calls: the flat fallback position while unresolved, one
// position per target parameter once resolved, and interface changes in every group.
#include <string>

#include "public_call_support.h"

namespace {

class PublicCallPositions : public PublicCallTest {
 protected:
  // The pool Scene with three float parameters and its public channel Render.
  Zyl_ChannelGroup* TargetGroup() {
    // Parameters are added in this order, so First, Second and Third become link positions 0, 1
    // and 2 of every resolved call to Render, as the later checks of linkName and requestLink rely
    // on.
    Zyl_ChannelGroup* scene = Group("Scene");
    scene->AddParameterInfo(Parameter("First"));
    scene->AddParameterInfo(Parameter("Second"));
    scene->AddParameterInfo(Parameter("Third"));
    AddPublic(scene, "Render");
    return scene;
  }

  // Both type GUIDs are floatGuid, so the argument matches the accepted type of each Scene
  // parameter and can be linked at any resolved position.
  TestChannel* Argument(Zyl_ChannelGroup* group, const char* name) {
    auto* argument = new TestChannel(floatGuid, floatGuid, name);
    group->AddChannel(argument);
    return argument;
  }
};

// No pool named Scene exists yet, so the call has a single creation entry: a wildcard multi-link
// head that answers for any position, 5 as well as 0.
TEST_F(PublicCallPositions, UnresolvedCallHasOneFlatPosition) {
  Zyl_ChannelGroup* caller = Group("Main");
  TestChannel* call = AddCall(caller, "Render", "Scene");
  EXPECT_EQ(channelInternal.GetChildCreationCount(call), 1);
  ChildCreation* fallback = channelInternal.GetChildCreateType(call, 5);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback, channelInternal.GetChildCreateType(call, 0));
  EXPECT_TRUE(IsEqualGuid(fallback->acceptedType.guid, wildcardGuid));
  ASSERT_NE(fallback->childInfo, nullptr);
  EXPECT_TRUE(fallback->childInfo->multiLink);
}

// While unresolved, the requested position becomes a slot of the flat list, so position 2 leaves
// an empty slot 1 before B; resolving must move each link to slot 0 of its own parameter position.
TEST_F(PublicCallPositions, LinksMadeWhileUnresolvedMoveToTheirParameterPositions) {
  Zyl_ChannelGroup* caller = Group("Main");
  TestChannel* call = AddCall(caller, "Render", "Scene");
  TestChannel* first = Argument(caller, "A");
  TestChannel* third = Argument(caller, "B");
  call->SetChild(first, 0, 0);
  const int thirdIndex = call->SetChild(third, 0, 2);
  ASSERT_EQ(thirdIndex, 2);
  // The marker shows that the entry's own data travels with the link when it moves to its
  // parameter position.
  channelInternal.GetChildInfo(call, thirdIndex)->userValue = 7;
  EXPECT_EQ(call->GetChildCount(), 4);  // A, an empty slot, B and the fallback head

  Zyl_ChannelGroup* scene = TargetGroup();
  // Creating the target group and checking its public channels resolves the existing call, giving
  // one creation entry per parameter.
  scene->CheckPublicChannels();
  ASSERT_EQ(channelInternal.GetChildCreationCount(call), 3);
  ChildCreation* second = channelInternal.GetChildCreateType(call, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->linkName, "Second");
  EXPECT_EQ(second->requestLink, 1);
  EXPECT_TRUE(IsEqualGuid(second->acceptedType.guid, floatGuid));

  EXPECT_EQ(call->GetChildFromLinkPosition(0, 0), first);
  EXPECT_EQ(call->GetChildFromLinkPosition(1, 0), nullptr);
  EXPECT_EQ(call->GetChildFromLinkPosition(2, 0), third);
  EXPECT_EQ(channelInternal.GetChildLinkPosition(call, 2), 2);
  EXPECT_EQ(channelInternal.GetChildInfo(call, 2)->userValue, 7);
}

TEST_F(PublicCallPositions, UnresolvedCallRefusesPositionsBeyondTheSlotLimit) {
  // While unresolved the requested position becomes the slot of the flat list, so it meets
  // the slot limit: a position of 0x7FFFFFFF must not ask for 2^31 entries.
  Zyl_ChannelGroup* caller = Group("Main");
  TestChannel* call = AddCall(caller, "Render", "Scene");
  TestChannel* argument = Argument(caller, "A");
  // The limit is the last slot still accepted. Each position above it is refused with -1 and a
  // logged message, so only the fallback head remains.
  const int last = Zyl_Channel::maxLinkSlot;
  for (int position : {last + 1, 0x04000000, 0x7FFFFFFF}) {
    SCOPED_TRACE(position);
    // Clearing first means the check below finds only the message for the current position.
    capture.messages.clear();
    EXPECT_EQ(call->SetChild(argument, 0, position), -1);
    EXPECT_TRUE(capture.Contains(userInfoMessageType,
        "Zyl_Channel::SetChild targetChannel is out of range " + std::to_string(position)));
    EXPECT_EQ(call->GetChildCount(), 1);  // the fallback head alone
  }
  // A deferred link meets the limit when its channel arrives.
  call->AddPendingLink(7, 0);
  // The request is consumed and reports true even though the slot is refused, so no child is added
  // and no pending link is left behind.
  EXPECT_TRUE(channelInternal.CheckChannelRequest(call, 7, 0, argument, 0x04000000));
  EXPECT_EQ(call->GetChildCount(), 1);
  EXPECT_FALSE(call->HasPendingLinks());
  // The limit itself is still taken.
  EXPECT_EQ(call->SetChild(argument, 0, last), last);
  EXPECT_EQ(call->GetChildFromLinkPosition(0, last), argument);
}

// Parameter 1 is removed before the call exists. The call still has three creation entries, but
// position 1 yields no type, and neither do positions 3 and -1, which are out of range.
TEST_F(PublicCallPositions, RemovedParameterGivesNoPosition) {
  Zyl_ChannelGroup* scene = TargetGroup();
  scene->RemoveParameterInfo(1);
  TestChannel* call = AddCall(Group("Main"), "Render", "Scene");
  EXPECT_EQ(channelInternal.GetChildCreationCount(call), 3);
  EXPECT_NE(channelInternal.GetChildCreateType(call, 0), nullptr);
  EXPECT_EQ(channelInternal.GetChildCreateType(call, 1), nullptr);
  EXPECT_EQ(channelInternal.GetChildCreateType(call, 3), nullptr);
  EXPECT_EQ(channelInternal.GetChildCreateType(call, -1), nullptr);
}

// The matrix channel's types are not float, so linking it at position 1 (Second) is refused and
// that position stays empty.
TEST_F(PublicCallPositions, ArgumentOfTheWrongTypeIsRefused) {
  TargetGroup();
  Zyl_ChannelGroup* caller = Group("Main");
  TestChannel* call = AddCall(caller, "Render", "Scene");
  auto* matrix = new TestChannel(derivedMatrixGuid, matrixGuid, "M");
  caller->AddChannel(matrix);
  EXPECT_EQ(call->SetChild(matrix, 0, 1), -1);
  EXPECT_EQ(call->GetChildFromLinkPosition(1, 0), nullptr);
}

// The calls in Main and Menu name "SCENE" yet are rebuilt by Scene's change, so they resolve to
// Scene despite the case difference; the call in Other targets Elsewhere and must be left alone.
TEST_F(PublicCallPositions, RemovingAParameterDropsTheLinksOfCallsInEveryGroup) {
  Zyl_ChannelGroup* scene = TargetGroup();
  Zyl_ChannelGroup* callers[] = {Group("Main"), Group("Menu")};
  Zyl_ChannelGroup* unrelated = Group("Other");
  TestChannel* otherCall = AddCall(unrelated, "Render", "Elsewhere");
  otherCall->SetChild(Argument(unrelated, "C"), 0, 0);
  std::vector<TestChannel*> calls;
  for (Zyl_ChannelGroup* caller : callers) {
    TestChannel* call = AddCall(caller, "Render", "SCENE");
    ASSERT_EQ(call->SetChild(Argument(caller, "A"), 0, 0), 0);
    calls.push_back(call);
  }

  // Removing a parameter empties every linked Scene call in both groups at once, not only the
  // calls in a single group.
  scene->RemoveParameterInfo(2);
  for (TestChannel* call : calls) {
    EXPECT_EQ(call->GetChildCount(), 0);
    // Rebuilt from the changed parameters on next use.
    EXPECT_EQ(channelInternal.GetChildCreationCount(call), 2);
    EXPECT_NE(channelInternal.GetChildCreateType(call, 1), nullptr);
  }
  // The unrelated call still holds its link to C, because it does not target Scene.
  EXPECT_GT(otherCall->GetChildCount(), 0);
}

}  // namespace
