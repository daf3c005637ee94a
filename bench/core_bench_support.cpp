// Graph builders and group files of the core benchmark, and its main.
#include "core_bench_support.h"

namespace corebench {

// Created on first use and kept until exit; main stores its address in globalEngine before the
// benchmarks run.
BenchEngine& Engine() {
  static BenchEngine engine;
  return engine;
}

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::chain: return "chain";
    case Shape::tree: return "tree";
    case Shape::wide: return "wide";
    case Shape::wideShuffled: return "wide_shuffled";
    case Shape::dag: return "dag";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

std::vector<std::vector<int>> ShapeLinks(Shape shape, int n) {
  std::vector<std::vector<int>> links(static_cast<size_t>(n));
  // A fresh generator with a fixed seed on each call gives the same links for the same shape and
  // n, so independent calls build matching graphs.
  std::mt19937 random(19);
  for (int i = 0; i < n; ++i) {
    auto& out = links[static_cast<size_t>(i)];
    switch (shape) {
      case Shape::chain:
        if (i + 1 < n) out.push_back(i + 1);
        break;
      case Shape::tree:  // eight children per node
        // Node i's children are 8i+1 to 8i+8, cut at n: with n = 20, node 0 gets 1–8, node 1 gets
        // 9–16 and node 2 gets 17–19.
        for (int k = 1; k <= 8 && 8 * i + k < n; ++k) out.push_back(8 * i + k);
        break;
      case Shape::wide:  // one parent of all others
        if (i == 0) {
          for (int k = 1; k < n; ++k) out.push_back(k);
        }
        break;
      case Shape::wideShuffled:  // one parent of all others, linked in a random order
        if (i == 0) {
          for (int k = 1; k < n; ++k) out.push_back(k);
          std::shuffle(out.begin(), out.end(), random);
        }
        break;
      case Shape::dag:  // four children among the next 64 nodes, shared by several parents
        if (i + 1 < n) {
          // span is at least 1 here because i + 1 < n, so the modulo never divides by zero; picks
          // are drawn with replacement, so a parent may list a child twice.
          const int span = std::min(64, n - 1 - i);
          for (int k = 0; k < 4; ++k) out.push_back(i + 1 + static_cast<int>(random() % span));
        }
        break;
    }
  }
  return links;
}

void BuildGroup(Zyl_ChannelGroup& group, Shape shape, int n, bool parentsFirst) {
  std::vector<BenchNode*> nodes(static_cast<size_t>(n));
  // Children-first adds the nodes in reverse, node n-1 first; slotOf maps a node's index to its
  // position in the group.
  auto slotOf = [&](int i) { return parentsFirst ? i : n - 1 - i; };
  for (int index = 0; index < n; ++index) {
    auto* node = new BenchNode;
    group.AddChannel(node);
    nodes[static_cast<size_t>(parentsFirst ? index : n - 1 - index)] = node;
  }
  const auto links = ShapeLinks(shape, n);
  for (int i = 0; i < n; ++i) {
    for (int child : links[static_cast<size_t>(i)]) {
      BenchNode* parent = nodes[static_cast<size_t>(i)];
      parent->SetChild(nodes[static_cast<size_t>(child)], shape == Shape::chain ? 0 : -1,
                       shape == Shape::chain ? 0 : 1);
    }
  }
  // The start channel is root node 0's position: with n = 1000, children-first, that is 999.
  group.SetStartChannel(slotOf(0));
}

std::string SaveToMemory(Zyl_ChannelGroup& group) {
  ZylFileSaver saver(&Engine());
  saver.OpenMemory();
  group.SaveChannelGroup(saver);
  // The buffer is copied into the string, so the bytes outlive the saver.
  return std::string(saver.GetBuffer(), static_cast<size_t>(saver.GetBufferSize()));
}

bool LoadFromMemory(Zyl_ChannelGroup& group, std::string& bytes) {
  return group.LoadChannelGroupFromBuffer("bench.cgr", static_cast<int>(bytes.size()),
                                          bytes.data(), false);
}

}  // namespace corebench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  globalEngine = &corebench::Engine();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  globalEngine = nullptr;
  return 0;
}
