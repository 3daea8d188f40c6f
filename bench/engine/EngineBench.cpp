// Hot paths of the engine core: the per-frame component pass, world poses and event raising.

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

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

// 10 roots, each with 10 children, down to 10,000 transforms at depth 4; all posed, none moved
// since their world poses were last read.
std::vector<Engine::Transform*> BuildPosedTree() {
  std::vector<Engine::Transform*> level;
  for (int depth = 0; depth < 4; ++depth) {
    std::vector<Engine::Transform*> next;
    const std::size_t parents = depth == 0 ? 1 : level.size();
    for (std::size_t p = 0; p < parents; ++p)
      for (int i = 0; i < 10; ++i) {
        Engine::Transform& t = Engine::GameObject::Create("node").GetTransform();
        if (depth > 0) t.SetParent(level[p], false);
        t.SetLocalPosition({static_cast<float>(i), 0.5f, -1.0f});
        t.SetLocalEulerAngles({0, 10.0f * static_cast<float>(i), 5});
        next.push_back(&t);
      }
    level = std::move(next);
  }
  for (Engine::Transform* t : level) benchmark::DoNotOptimize(t->Position());
  return level;
}

// World position and rotation of 10,000 unmoved transforms at depth 4, per transform.
void BM_WorldPose10k_ours(benchmark::State& state) {
  Engine::SceneManager scenes;
  const std::vector<Engine::Transform*> leaves = BuildPosedTree();
  for (auto _ : state) {
    for (const Engine::Transform* t : leaves) {
      benchmark::DoNotOptimize(t->Position());
      benchmark::DoNotOptimize(t->Rotation());
    }
  }
  state.counters["per_transform"] = benchmark::Counter(
      static_cast<double>(leaves.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldPose10k_ours);

// The same values read from a plain array of cached world matrices and rotations.
void BM_WorldPose10k_cachedarray(benchmark::State& state) {
  struct Cached {
    glm::mat4 world;
    Engine::Quaternion rotation;
  };
  std::vector<Cached> cached;
  {
    Engine::SceneManager scenes;
    for (const Engine::Transform* t : BuildPosedTree()) cached.push_back({t->LocalToWorldMatrix(), t->Rotation()});
  }
  for (auto _ : state) {
    for (const Cached& c : cached) {
      benchmark::DoNotOptimize(Engine::Vector3(glm::vec3(c.world[3])));
      benchmark::DoNotOptimize(c.rotation);
    }
  }
  state.counters["per_transform"] = benchmark::Counter(
      static_cast<double>(cached.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldPose10k_cachedarray);

int sink = 0;

void BM_EventRaise3_ours(benchmark::State& state) {
  Engine::Signal<int> event;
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
