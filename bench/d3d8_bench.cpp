// Frame times of the software device and of Mesa's software OpenGL on the same scenes in
// the same run, at 640 x 480 and 1280 x 720 (scenes in d3d8_bench_scenes.h). Thread
// counts come from the environment: KELVANE_D3D8_THREADS for the device, LP_NUM_THREADS
// for Mesa (0: single-threaded), so that both run with the same number.
#include <benchmark/benchmark.h>

#include "d3d8_bench_scenes.h"

namespace kelvane::test {

namespace {

size_t triangleCount(const PeerScene& s) {
  size_t n = 0;
  for (const PeerMesh& m : s.meshes) n += m.indices.size() / 3;
  return n;
}

PeerScene sceneOf(const benchmark::State& state) {
  return benchScene(static_cast<BenchScene>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
}

void setCounters(benchmark::State& state, const PeerScene& scene) {
  const double triangles = static_cast<double>(triangleCount(scene));
  state.counters["triangles/s"] = benchmark::Counter(triangles, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(scene.width) * scene.height, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["triangles"] = triangles;
}

void SoftwareDevice(benchmark::State& state) {
  const PeerScene scene = sceneOf(state);
  TestDevice device(scene.width, scene.height);
  if (!device.ok()) {
    state.SkipWithError("no device");
    return;
  }
  state.SetLabel(benchSceneName(static_cast<BenchScene>(state.range(0))));
  for (auto _ : state)
    if (!drawOnDevice(device.get(), scene)) state.SkipWithError("a device call failed");
  setCounters(state, scene);
}

void MesaOpenGl(benchmark::State& state) {
  const PeerScene scene = sceneOf(state);
  MesaContext mesa(scene.width, scene.height);
  if (!mesa.ok()) {
    state.SkipWithError(mesa.failure().c_str());
    return;
  }
  state.SetLabel(std::string(benchSceneName(static_cast<BenchScene>(state.range(0)))) + " " + mesa.renderer());
  for (auto _ : state) drawOnMesa(scene);
  setCounters(state, scene);
}

// Scene, width, height; the device and Mesa alternate scene by scene.
void sceneArguments(benchmark::internal::Benchmark* b) {
  for (int scene = 0; scene <= static_cast<int>(BenchScene::VertexBoundSpheres); ++scene)
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1280, 720}}) b->Args({scene, w, h});
}

}  // namespace

BENCHMARK(SoftwareDevice)->Apply(sceneArguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MesaOpenGl)->Apply(sceneArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace kelvane::test

BENCHMARK_MAIN();
