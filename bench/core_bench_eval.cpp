// Per-frame evaluation of chains, trees and a shared DAG through CheckRenderCount and
// GetChild, in memory order and shuffled, beside a flat loop of virtual calls doing the
// same sums over the same links in the same allocation order.
#include <memory>

#include "core_bench_support.h"

namespace corebench {
namespace {

// The reference: one virtual call per node and one load per link, nothing else. Two
// kinds, chosen at run time, so that the calls stay virtual.
struct FlatNode {
  virtual ~FlatNode() = default;
  virtual uint64_t Compute() = 0;
  std::vector<FlatNode*> children;
  uint64_t value = 0;
};

template <uint64_t start>
struct FlatSum : FlatNode {
  uint64_t Compute() override {
    uint64_t sum = start;
    for (const FlatNode* child : children) sum += child->value;
    value = sum;
    return sum;
  }
};

volatile int flatKind = 1;

std::unique_ptr<FlatNode> NewFlatNode() {
  if (flatKind == 0) return std::make_unique<FlatSum<0>>();
  return std::make_unique<FlatSum<1>>();
}

// Node i is allocated as the order[i]-th object, so the shuffled order scatters the nodes
// (and each node's own blocks) over the heap while the evaluation order stays the same.
std::vector<int> AllocationOrder(int n, bool shuffled) {
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(7));
  return order;
}

void Evaluation(benchmark::State& state, Shape shape, bool shuffled) {
  const int n = static_cast<int>(state.range(0));
  const auto links = ShapeLinks(shape, n);
  const auto order = AllocationOrder(n, shuffled);
  size_t edges = 0;
  for (const auto& out : links) edges += out.size();

  std::vector<std::unique_ptr<FlatNode>> flat(static_cast<size_t>(n));
  for (int k : order) flat[static_cast<size_t>(k)] = NewFlatNode();
  for (int i = 0; i < n; ++i) {
    for (int c : links[static_cast<size_t>(i)]) {
      flat[static_cast<size_t>(i)]->children.push_back(flat[static_cast<size_t>(c)].get());
    }
  }

  Zyl_ChannelGroup group(&Engine());
  std::vector<BenchNode*> nodes(static_cast<size_t>(n));
  for (int k : order) {
    nodes[static_cast<size_t>(k)] = new BenchNode;
    group.AddChannel(nodes[static_cast<size_t>(k)]);
  }
  for (int i = 0; i < n; ++i) {
    for (int c : links[static_cast<size_t>(i)]) {
      nodes[static_cast<size_t>(i)]->SetChild(nodes[static_cast<size_t>(c)],
                                              shape == Shape::chain ? 0 : -1,
                                              shape == Shape::chain ? 0 : 1);
    }
  }

  // Children before parents, so that no evaluation nests.
  auto flatFrame = [&] {
    for (int i = n - 1; i >= 0; --i) benchmark::DoNotOptimize(flat[static_cast<size_t>(i)]->Compute());
  };
  auto graphFrame = [&] {
    group.IncreaseTreeCount();
    for (int i = n - 1; i >= 0; --i) benchmark::DoNotOptimize(nodes[static_cast<size_t>(i)]->Value());
  };
  const double items = shape == Shape::dag ? static_cast<double>(edges) : n;
  const double reference = MedianNs(7, [] {}, flatFrame) / items;
  RunTimed(state, items, reference, [] {}, graphFrame);
  if (nodes[0]->value != flat[0]->value) state.SkipWithError("the graph and the loop disagree");
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->MinTime(0.2);
}

BENCHMARK_CAPTURE(Evaluation, chain_memory, Shape::chain, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Evaluation, chain_shuffled, Shape::chain, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Evaluation, tree_memory, Shape::tree, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Evaluation, tree_shuffled, Shape::tree, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Evaluation, dag_memory, Shape::dag, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Evaluation, dag_shuffled, Shape::dag, true)->Apply(Sizes);

}  // namespace
}  // namespace corebench
