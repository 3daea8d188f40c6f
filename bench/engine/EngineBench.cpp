// Hot paths of the engine core: the per-frame component pass and event raising.

#include <benchmark/benchmark.h>

#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

struct Spinner : Engine::Component {
  float angle = 0;
  void Update() override { angle += 0.5f; }
};
// Has no per-frame callback: the frame pass must not pay for it.
struct Idle : Engine::Component {};

// One frame of 10,000 components with an Update (plus as many that have none), reported per
// updated component.
void BM_FrameUpdate10k_ours(benchmark::State& state) {
  constexpr int kCount = 10000;
  Engine::SceneManager scenes;
  for (int i = 0; i < kCount; ++i) {
    Engine::GameObject& object = Engine::GameObject::Create("spinner");
    object.AddComponent<Spinner>();
    object.AddComponent<Idle>();
  }
  scenes.Update();  // runs the Starts
  for (auto _ : state) {
    scenes.Update();
    benchmark::ClobberMemory();
  }
  // Seconds per updated component (printed with an SI prefix: "n" is nanoseconds).
  state.counters["per_component"] =
      benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdate10k_ours);

int sink = 0;

void BM_EventRaise3_ours(benchmark::State& state) {
  Engine::Event<int> event;
  for (int i = 0; i < 3; ++i) event.Connect([](int v) { sink += v; });
  for (auto _ : state) {
    event.Raise(1);
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_EventRaise3_ours);

void BM_EventRaise3_stdfunction(benchmark::State& state) {
  std::function<void(int)> handlers[3];
  for (auto& h : handlers) h = [](int v) { sink += v; };
  for (auto _ : state) {
    for (auto& h : handlers) h(1);
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_EventRaise3_stdfunction);

}  // namespace
