// Shared pieces of the core benchmark: bench channel types, an engine that hands them out
// and loads the staged file components, graph builders, and the timing of a reference in
// the same run as the figure it is printed beside.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "graph/channel_internal.h"
#include "graph/record_blocks.h"
#include "graph/zyl_channel.h"
#include "graph/zyl_channel_group.h"
#include "graph/zyl_file_channels.h"
#include "graph/zyl_file_loader.h"
#include "graph/zyl_file_saver.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "platform/threads.h"
#include "runtime/engine_interface.h"

namespace corebench {

inline constexpr GUID nodeGuid{
    0x5A1B2C3D, 0x4E5F, 0x4061, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
inline constexpr GUID meshGuid{
    0x6B2C3D4E, 0x5F60, 0x4172, {0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9, 0x0A}};

// A value channel: position 0 takes one child, position 1 any number. Its value is one
// plus the values of its children, computed once per tree count.
class BenchNode : public Zyl_Channel {
 public:
  BenchNode() {
    ChildCreation single;
    single.requestLink = 0;
    SetChildCreateType(single, 0);
    ChildCreation multi;
    SetChildCreateType(multi, 1);
  }
  ChannelType GetChannelType() override {
    ChannelType type;
    type.guid = nodeGuid;
    return type;
  }
  void CallChannel() override { Value(); }
  uint64_t Value() {
    if (!CheckRenderCount()) return value;
    uint64_t sum = 1;
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
      if (auto* child = static_cast<BenchNode*>(GetChild(i))) sum += child->Value();
    }
    value = sum;
    return value;
  }
  uint64_t value = 0;
};

// A channel holding a mesh-sized payload in its own blocks.
class BenchMesh : public BenchNode {
 public:
  ChannelType GetChannelType() override {
    ChannelType type;
    type.guid = meshGuid;
    return type;
  }
  bool SaveChannel(ZylFileSaver& saver) override {
    if (!Zyl_Channel::SaveChannel(saver)) return false;
    SaveInt32Block(saver, "VCNT", static_cast<int32_t>(payload.size()));
    SaveBlock(saver, "VERT", payload.data(), payload.size());
    return true;
  }
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override {
    if (!Zyl_Channel::LoadChannel(loader, group)) return false;
    int32_t size = 0;
    if (LoadInt32Block(loader, "VCNT", &size) != BlockRead::read || size < 0 ||
        size > loader.GetBufferSize()) {
      return false;
    }
    payload.resize(static_cast<size_t>(size));
    return LoadExactBlock(loader, "VERT", payload.data(), payload.size()) == BlockRead::read;
  }
  std::vector<uint8_t> payload;
};

// Loads a staged component library and creates its object the way the engine does.
class StagedComponent {
 public:
  explicit StagedComponent(const char* fileName)
      : module(platform::loadModule(
            platform::toEnginePath(std::string(KELVANE_STAGE_DIR) + "/channels/" + fileName))) {}
  ~StagedComponent() {
    if (module != nullptr) platform::freeModule(module);
  }
  template <class Object>
  Object* Create(EngineInterface* engine) const {
    using InitFunction = DllInterface* (*)();
    auto init = reinterpret_cast<InitFunction>(platform::moduleSymbol(module, "InitDLL"));
    if (init == nullptr) return nullptr;
    platform::ProcessCriticalSection hold;
    HINSTANCE previousInstance = globalDllInstance;
    EngineInterface* previousEngine = globalEngine;
    globalDllInstance = module;
    globalEngine = engine;
    DllInterface* object = init();
    globalDllInstance = previousInstance;
    globalEngine = previousEngine;
    auto* typed = dynamic_cast<Object*>(object);
    if (typed == nullptr) delete object;
    return typed;
  }
  platform::ModuleHandle module;
};

// The engine of the benchmark, installed as globalEngine for the whole run.
class BenchEngine : public EngineInterface {
 public:
  using EngineInterface::InitChannelFromType;
  Zyl_Channel* InitChannelFromType(GUID type, Zyl_ChannelGroup*, bool) override {
    if (IsEqualGuid(type, nodeGuid)) return new BenchNode;
    if (IsEqualGuid(type, meshGuid)) return new BenchMesh;
    if (IsEqualGuid(type, fileLoaderTypeGuid)) return loader.Create<Zyl_FileLoaderChannel>(this);
    if (IsEqualGuid(type, fileSaverTypeGuid)) return saver.Create<Zyl_FileSaverChannel>(this);
    return nullptr;
  }
  Zyl_Channel* InitChannelFromType(ChannelType type, Zyl_ChannelGroup* group,
                                   bool children) override {
    return InitChannelFromType(type.guid, group, children);
  }
  StagedComponent loader{"Tagvault.dll"};
  StagedComponent saver{"4BB7D53F-C6DA-44A0-A8F9-173EA5B6C72D.dll"};
};

BenchEngine& Engine();

// Graph shapes: each gives, for node i, the nodes it links (always later in build order).
enum class Shape { chain, tree, wide, wideShuffled, dag };
const char* ShapeName(Shape shape);
std::vector<std::vector<int>> ShapeLinks(Shape shape, int n);

// A group of n bench nodes linked in `shape`. With parentsFirst the parent of every link
// has the lower index (links wait for their child while loading), else the higher one.
void BuildGroup(Zyl_ChannelGroup& group, Shape shape, int n, bool parentsFirst);
std::string SaveToMemory(Zyl_ChannelGroup& group);
bool LoadFromMemory(Zyl_ChannelGroup& group, std::string& bytes);

// Nanoseconds of one run of `work`, the median of `rounds` runs, each after `setup`.
template <class Setup, class Work>
double MedianNs(int rounds, Setup setup, Work work) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    setup();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::nano>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Times each iteration by hand around `work` (after an untimed `setup`) and prints the
// figure (ns per item) beside the reference (ns per item) and their ratio.
template <class Setup, class Work>
void RunTimed(benchmark::State& state, double items, double referenceNsPerItem, Setup setup,
              Work work) {
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    setup();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(end - start).count();
    state.SetIterationTime(ns * 1e-9);
    total += ns;
    ++runs;
  }
  const double figure = total / static_cast<double>(runs) / items;
  state.counters["ns_per"] = figure;
  state.counters["ref_ns"] = referenceNsPerItem;
  state.counters["x_ref"] = referenceNsPerItem > 0 ? figure / referenceNsPerItem : 0;
}

}  // namespace corebench
