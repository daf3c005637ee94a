// Shared fixtures of the graph tests: an engine installed as globalEngine, a message
// capture, and a channel class with a chosen type record and link declarations.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graph/pending_links.h"
#include "graph/zyl_channel.h"
#include "runtime/engine.h"
#include "runtime/engine_interface.h"
#include "runtime/engine_interface_ext.h"
#include "runtime/messages.h"
#include "sdk/type_guids.h"

// Collects every message while installed as the process-wide sink.
class MessageCapture : public DebugOutPut {
 public:
  MessageCapture() : previous(debugOutPut) { debugOutPut = this; }
  ~MessageCapture() override { debugOutPut = previous; }

  void ShowDebugMessage(DebugMessage* message) override {
    const char* text = message->GetDebugMessage();
    messages.emplace_back(message->GetMessageType(), text ? text : "");
  }

  bool Contains(int type, const std::string& text) const {
    for (const auto& [t, m] : messages) {
      if (t == type && m == text) return true;
    }
    return false;
  }
  // Messages of any type that begin with `prefix` (a message with a value appends it).
  int CountStartingWith(const std::string& prefix) const {
    int count = 0;
    for (const auto& [t, m] : messages) count += m.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  std::vector<std::pair<int, std::string>> messages;

 private:
  DebugOutPut* previous;
};

// Types of the system that the graph tests stand in for: the matrix and float values and
// the matrix operator (a type based on the matrix value).
inline constexpr GUID matrixGuid = matrixValueGuid;
inline constexpr GUID floatGuid = floatValueGuid;
inline constexpr GUID derivedMatrixGuid = matrixOperatorGuid;

class TestChannel : public Zyl_Channel {
 public:
  explicit TestChannel(GUID guid = nullGuid, GUID base = nullGuid, const char* name = nullptr) {
    type.guid = guid;
    type.baseGuid = base;
    SetChannelName(name);
  }

  ChannelType GetChannelType() override { return type; }

  void Declare(GUID accepted, int requestLink) {
    ChildCreation declaration;
    declaration.acceptedType.guid = accepted;
    declaration.requestLink = requestLink;
    SetChildCreateType(declaration, nextPosition++);
  }

  void CallChannel() override {
    if (!CheckRenderCount()) return;
    ++computeCount;
    for (int i = 0; i < GetChildCount(); ++i) {
      if (Zyl_Channel* child = GetChild(i)) child->CallChannel();
    }
  }

  void AddPendingLink(int channelIndex, int slot) {
    if (pendingLinks == nullptr) pendingLinks = new Zyl_List;
    pendingLinks->AddItem(new PendingLink{channelIndex, slot});
  }
  bool HasPendingLinks() const { return pendingLinks != nullptr; }
  void SortPendingLinks() {
    if (pendingLinks != nullptr) pending_links::Sort(*pendingLinks);
  }

  using Zyl_Channel::CheckRenderCount;

  ChannelType type;
  int computeCount = 0;

 private:
  int nextPosition = 0;
};

// An engine installed as globalEngine for the length of a test.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : previous(globalEngine) { globalEngine = &engine; }
  ~EngineTest() override { globalEngine = previous; }

  EngineInterface engine;
  MessageCapture capture;

 private:
  EngineInterface* previous;
};
