// Building, loading, saving and releasing groups: cost per channel or link from 1k to 100k
// beside the same operation's cost per item at 1k in the same run, and group files in MB/s
// beside reading and copying the same bytes.
#include <memory>

#include "core_bench_support.h"

namespace corebench {
namespace {

constexpr int referenceSize = 1000;
constexpr int referenceRounds = 5;

// A group of n unlinked bench nodes, and n more outside it.
struct Loose {
  void Make(int n) {
    group = std::make_unique<Zyl_ChannelGroup>(&Engine());
    for (auto* node : outside) delete node;
    outside.clear();
    for (int i = 0; i < n; ++i) outside.push_back(new BenchNode);
  }
  ~Loose() {
    for (auto* node : outside) delete node;
  }
  std::unique_ptr<Zyl_ChannelGroup> group;
  std::vector<BenchNode*> outside;
};

void AddChannel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Loose loose;
  auto setupFor = [&](int size) {
    return [&loose, size] { loose.Make(size); };
  };
  auto work = [&] {
    for (auto* node : loose.outside) loose.group->AddChannel(node);
    loose.outside.clear();  // the group owns them now
  };
  const double reference = MedianNs(referenceRounds, setupFor(referenceSize), work) / referenceSize;
  // The floor of the scaling: only the two members an add must write in each new channel,
  // on the same freshly made channels, at 1k and at n.
  auto touch = [&] {
    int index = 0;
    for (auto* node : loose.outside) {
      channelInternal.SetChannelIDIndexNr(node, index++);
      channelInternal.SetChannelGroup(node, loose.group.get());
    }
  };
  const double touch1k = MedianNs(referenceRounds, setupFor(referenceSize), touch) / referenceSize;
  const double touchN = MedianNs(referenceRounds, setupFor(n), touch) / n;
  RunTimed(state, n, reference, setupFor(n), work);
  state.counters["touch_1k_ns"] = touch1k;
  state.counters["touch_ns"] = touchN;
}

void MultiLinkAppend(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<BenchNode> parent;
  Loose loose;
  auto setupFor = [&](int size) {
    return [&, size] {
      parent = std::make_unique<BenchNode>();
      loose.Make(size);
    };
  };
  auto work = [&] {
    for (auto* node : loose.outside) parent->SetChild(node, -1, 1);
  };
  const double reference = MedianNs(referenceRounds, setupFor(referenceSize), work) / referenceSize;
  RunTimed(state, n, reference, setupFor(n), work);
  if (parent->GetChildLinkPositionCount(1) != n) state.SkipWithError("appends went missing");
}

// Release outside the destructor, as LoadChannelGroup does on a group that has channels.
void Release(benchmark::State& state, Shape shape) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<Zyl_ChannelGroup> group;
  auto setupFor = [&](int size) {
    return [&, size] {
      group = std::make_unique<Zyl_ChannelGroup>(&Engine());
      BuildGroup(*group, shape, size, true);
    };
  };
  auto work = [&] { group->Release(); };
  const double reference = MedianNs(referenceRounds, setupFor(referenceSize), work) / referenceSize;
  RunTimed(state, n, reference, setupFor(n), work);
}

void Load(benchmark::State& state, Shape shape, bool parentsFirst) {
  const int n = static_cast<int>(state.range(0));
  auto fileOf = [&](int size) {
    Zyl_ChannelGroup source(&Engine());
    BuildGroup(source, shape, size, parentsFirst);
    return SaveToMemory(source);
  };
  std::string bytes;
  std::unique_ptr<Zyl_ChannelGroup> group;
  auto setup = [&] { group = std::make_unique<Zyl_ChannelGroup>(&Engine()); };
  bool loaded = true;
  auto work = [&] { loaded = loaded && LoadFromMemory(*group, bytes); };
  bytes = fileOf(referenceSize);
  const double reference = MedianNs(referenceRounds, setup, work) / referenceSize;
  bytes = fileOf(n);
  RunTimed(state, n, reference, setup, work);
  if (!loaded) state.SkipWithError("a load failed");
}

// The many-channel group: a tree of 10k nodes; the mesh-heavy one: 200 meshes of 64 KB.
void FillGroup(Zyl_ChannelGroup& group, bool meshes) {
  if (!meshes) {
    BuildGroup(group, Shape::tree, 10000, false);
    return;
  }
  auto* root = new BenchNode;
  group.AddChannel(root);
  for (int i = 0; i < 200; ++i) {
    auto* mesh = new BenchMesh;
    mesh->payload.assign(64 * 1024, static_cast<uint8_t>(i));
    group.AddChannel(mesh);
    root->SetChild(mesh, -1, 1);
  }
}

// Figures in MB/s: the rate of the group operation and of copying the file's bytes.
void SetRates(benchmark::State& state) {
  const double ns = state.counters["ns_per"];
  const double reference = state.counters["ref_ns"];
  state.counters["MB_s"] = ns > 0 ? 1e3 / ns : 0;
  state.counters["ref_MB_s"] = reference > 0 ? 1e3 / reference : 0;
}

void GroupFile(benchmark::State& state, bool meshes, bool save) {
  Zyl_ChannelGroup source(&Engine());
  FillGroup(source, meshes);
  std::string bytes = SaveToMemory(source);
  const double size = static_cast<double>(bytes.size());
  std::string copy;
  const double reference =
      MedianNs(7, [&] { copy.clear(); copy.shrink_to_fit(); }, [&] { copy = bytes; }) / size;
  std::unique_ptr<Zyl_ChannelGroup> group;
  bool ok = true;
  if (save) {
    RunTimed(state, size, reference, [] {}, [&] { ok = ok && SaveToMemory(source).size() == bytes.size(); });
  } else {
    RunTimed(state, size, reference, [&] { group = std::make_unique<Zyl_ChannelGroup>(&Engine()); },
             [&] { ok = ok && LoadFromMemory(*group, bytes); });
  }
  SetRates(state);
  state.counters["bytes"] = size;
  if (!ok) state.SkipWithError("a save or load failed");
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->MinTime(0.2);
}

BENCHMARK(AddChannel)->Apply(Sizes);
BENCHMARK(MultiLinkAppend)->Apply(Sizes);
BENCHMARK_CAPTURE(Release, tree, Shape::tree)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, chain_parents_first, Shape::chain, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, chain_children_first, Shape::chain, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, tree_parents_first, Shape::tree, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, tree_children_first, Shape::tree, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, wide_parents_first, Shape::wide, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, wide_children_first, Shape::wide, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, wide_shuffled_parents_first, Shape::wideShuffled, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, dag_parents_first, Shape::dag, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Load, dag_children_first, Shape::dag, false)->Apply(Sizes);
BENCHMARK_CAPTURE(GroupFile, save_many_channels, false, true)->UseManualTime()->MinTime(0.2);
BENCHMARK_CAPTURE(GroupFile, load_many_channels, false, false)->UseManualTime()->MinTime(0.2);
BENCHMARK_CAPTURE(GroupFile, save_mesh_heavy, true, true)->UseManualTime()->MinTime(0.2);
BENCHMARK_CAPTURE(GroupFile, load_mesh_heavy, true, false)->UseManualTime()->MinTime(0.2);

}  // namespace
}  // namespace corebench
