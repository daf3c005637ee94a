// Evaluation that a graph could make endless: a parameter passed back into its own group,
// and links that nest deeper than any ordinary graph (cycles of channels that ignore the
// tree count, very long chains). Each is cut with one message; ordinary graphs are not.
#include <memory>
#include <string>
#include <vector>

#include "public_call_support.h"

namespace {

constexpr const char* nestingCut =
    "Zyl_Channel::GetChild: Links nest too deep, child left out at channel:";
constexpr const char* parameterLoop =
    "Zyl_ChannelGroup::GetParameterChannel: A parameter is passed back into its own group:";

class EvaluationBounds : public PublicCallTest {
 protected:
  static TestChannel* Node(Zyl_ChannelGroup* group, const char* name,
                           GUID type = derivedMatrixGuid, GUID base = matrixGuid) {
    auto* node = new TestChannel(type, base, name);
    node->Declare(wildcardGuid, -1);
    group->AddChannel(node);
    return node;
  }

  // A pool with one float parameter, its parameter channel, and a public channel that
  // links the parameter channel.
  struct ParameterPool {
    Zyl_ChannelGroup* group;
    TestChannel* parameter;
    TestChannel* publicChannel;
  };
  ParameterPool MakeParameterPool(const char* pool, const char* publicName) {
    Zyl_ChannelGroup* group = Group(pool);
    group->AddParameterInfo(Parameter("Value"));
    auto* parameter = new TestChannel(floatGuid, floatGuid, "Value");
    group->AddChannel(parameter);
    parameter->SetChannelInterfaceType(HUX_PARAMETER);
    TestChannel* publicChannel = AddPublic(group, publicName);
    publicChannel->Declare(wildcardGuid, -1);
    EXPECT_GE(publicChannel->SetChild(parameter, -1, 0), 0);
    return {group, parameter, publicChannel};
  }

  void Frame(TestChannel* start) {
    engine.extension->IncreaseTreeCount();
    start->CallChannel();
  }
};

TEST_F(EvaluationBounds, ParameterPassedBackIntoItsOwnGroupResolvesToNothing) {
  // Render uses the group's parameter; the group's own call to Render passes that same
  // parameter as the argument, so the argument would stand for itself without end.
  const auto [scene, parameter, render] = MakeParameterPool("Scene", "Render");
  TestChannel* call = AddCall(scene, "Render", "Scene");
  ASSERT_EQ(call->SetChild(parameter, 0, 0), 0);
  TestChannel* start = Node(scene, "Start");
  ASSERT_GE(start->SetChild(call, -1, 0), 0);

  Frame(start);
  Frame(start);
  EXPECT_EQ(render->computeCount, 2);
  EXPECT_EQ(scene->GetParameterChannel(0), nullptr);
  EXPECT_EQ(capture.CountStartingWith(parameterLoop), 1);
  EXPECT_TRUE(capture.Contains(errorMessageType, std::string(parameterLoop) + " Scene"));
}

TEST_F(EvaluationBounds, ParameterPassedOnThroughOtherGroupsStillResolves) {
  // Main calls Outer.Render with an argument; Render calls Inner.Draw passing Outer's
  // parameter on; Draw's parameter stands for Main's argument.
  const auto [inner, innerParameter, draw] = MakeParameterPool("Inner", "Draw");
  const auto [outer, outerParameter, render] = MakeParameterPool("Outer", "Render");
  TestChannel* drawCall = AddCall(outer, "Draw", "Inner");
  ASSERT_EQ(drawCall->SetChild(outerParameter, 0, 0), 0);
  ASSERT_GE(render->SetChild(drawCall, -1, 0), 0);

  Zyl_ChannelGroup* main = Group("Main");
  auto* argument = new TestChannel(floatGuid, floatGuid, "Argument");
  main->AddChannel(argument);
  TestChannel* renderCall = AddCall(main, "Render", "Outer");
  ASSERT_EQ(renderCall->SetChild(argument, 0, 0), 0);
  TestChannel* start = Node(main, "Start");
  ASSERT_GE(start->SetChild(renderCall, -1, 0), 0);

  Frame(start);
  EXPECT_EQ(draw->computeCount, 1);
  EXPECT_EQ(argument->computeCount, 1);
  EXPECT_EQ(inner->GetParameterChannel(0), argument);
  EXPECT_EQ(capture.CountStartingWith(parameterLoop), 0);
}

TEST_F(EvaluationBounds, CycleOfChannelsIgnoringTheTreeCountIsCutWithOneMessage) {
  Zyl_ChannelGroup* group = Group("Loop");
  TestChannel* a = Node(group, "A");
  TestChannel* b = Node(group, "B");
  ASSERT_GE(a->SetChild(b, -1, 0), 0);
  ASSERT_GE(b->SetChild(a, -1, 0), 0);
  channelInternal.SetIgnoreTreeCount(a, true);
  channelInternal.SetIgnoreTreeCount(b, true);

  Frame(a);
  const int firstFrame = a->computeCount;
  EXPECT_GT(firstFrame, 10);  // it went round many times, and came back
  Frame(a);
  EXPECT_EQ(a->computeCount, 2 * firstFrame);  // the same cut every frame
  EXPECT_EQ(capture.CountStartingWith(nestingCut), 1);
}

TEST_F(EvaluationBounds, ChainFarLongerThanAnyGraphIsCutInsteadOfExhaustingTheStack) {
  constexpr int length = 50000;
  std::vector<std::unique_ptr<TestChannel>> chain;
  for (int i = 0; i < length; ++i) {
    chain.push_back(std::make_unique<TestChannel>(nullGuid, nullGuid, i == 0 ? "First" : "Link"));
    chain.back()->Declare(wildcardGuid, 0);
    if (i > 0) {
      ASSERT_EQ(chain[i - 1]->SetChild(chain[i].get(), -1, 0), 0);
    }
  }
  engine.extension->IncreaseTreeCount();
  chain.front()->CallChannel();
  EXPECT_GT(chain[100]->computeCount, 0);
  EXPECT_EQ(chain.back()->computeCount, 0);
  EXPECT_EQ(capture.CountStartingWith(nestingCut), 1);
}

TEST_F(EvaluationBounds, OrdinaryDepthsEvaluateCompletely) {
  // Hundreds of levels (an ordinary graph has a few dozen), also when every channel
  // ignores the tree count.
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    Zyl_ChannelGroup* group = Group(ignore ? "Ignoring" : "Counting");
    std::vector<TestChannel*> chain;
    for (int i = 0; i < 300; ++i) {
      chain.push_back(Node(group, "Link"));
      channelInternal.SetIgnoreTreeCount(chain.back(), ignore);
      if (i > 0) {
        ASSERT_GE(chain[i - 1]->SetChild(chain[i], -1, 0), 0);
      }
    }
    Frame(chain.front());
    for (TestChannel* link : chain) EXPECT_EQ(link->computeCount, 1);
  }
  EXPECT_EQ(capture.CountStartingWith(nestingCut), 0);
}

}  // namespace
