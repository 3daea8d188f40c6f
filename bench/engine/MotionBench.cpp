// Hot paths of the motion library: one advance of 1,000 running position tweens, against claw's
// tweeners doing the same work (same ease, same transform writes); and evaluating a keyframe
// curve, against Boost.Math's cubic Hermite interpolator on the same keys. Allocations made
// during the timed updates are counted and reported per update.

#include <benchmark/benchmark.h>

#include <boost/math/interpolators/cubic_hermite.hpp>
#include <claw/tween/easing/easing_quad.hpp>
#include <claw/tween/single_tweener.hpp>
#include <claw/tween/tweener_group.hpp>
#include <cmath>
#include <vector>

#include "bench/engine/CountedAllocations.h"
#include "engine/motion/AnimationCurve.h"
#include "engine/motion/Motion.h"
#include "engine/motion/TransformTweens.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60;
// Long enough that no tween finishes while the benchmark runs.
constexpr float kDuration = 1e6f;

Engine::Vector3 EndOf(int i) { return {static_cast<float>(i), 10, -static_cast<float>(i)}; }

std::vector<Engine::Transform*> MakeTransforms() {
  std::vector<Engine::Transform*> transforms;
  for (int i = 0; i < kTweens; ++i) transforms.push_back(&Engine::GameObject::Create("mover").GetTransform());
  return transforms;
}

void ReportAllocations(benchmark::State& state, long long before) {
  Bench::ReportAllocations(state, before, "allocs_per_update");
}

void BM_Tween1000_ours(benchmark::State& state) {
  Engine::SceneManager scenes;
  Engine::Motion::Reset();
  for (Engine::Transform* t : MakeTransforms()) {
    Engine::Tweens::Move(*t, EndOf(static_cast<int>(t->GetGameObject().InstanceId() % kTweens)), kDuration)
        .SetEase(Engine::Ease::OutQuad);
  }
  Engine::Motion::Advance(kFrame, kFrame);  // warm-up: every tween reads its start
  const long long before = Bench::Allocations();
  for (auto _ : state) Engine::Motion::Advance(kFrame, kFrame);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * kTweens);
  Engine::Motion::Reset();
}
BENCHMARK(BM_Tween1000_ours);

void BM_Tween1000_claw(benchmark::State& state) {
  Engine::SceneManager scenes;
  claw::tween::tweener_group group;
  for (Engine::Transform* t : MakeTransforms()) {
    const Engine::Vector3 start = t->Position();
    const Engine::Vector3 end = EndOf(static_cast<int>(t->GetGameObject().InstanceId() % kTweens));
    group.insert(claw::tween::single_tweener(
        0.0, 1.0, kDuration,
        [t, start, end](double share) {
          t->SetPosition(Engine::Vector3::LerpUnclamped(start, end, static_cast<float>(share)));
        },
        &claw::tween::easing_quad::ease_out));
  }
  group.update(kFrame);
  const long long before = Bench::Allocations();
  for (auto _ : state) group.update(kFrame);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Tween1000_claw);

// Sixteen keys of a smooth, uneven curve; each key's slope on both sides.
std::vector<Engine::Keyframe> CurveKeys() {
  std::vector<Engine::Keyframe> keys;
  float time = 0;
  for (int i = 0; i < 16; ++i) {
    const float value = std::sin(time) * 10;
    const float slope = std::cos(time) * 10;
    keys.push_back({time, value, slope, slope});
    time += 0.25f + 0.1f * static_cast<float>(i % 3);
  }
  return keys;
}

// Evaluation points spread over the whole curve, in a scrambled order.
std::vector<float> CurveTimes(float end) {
  std::vector<float> times;
  for (int i = 0; i < 1024; ++i) times.push_back(end * static_cast<float>((i * 389) % 1024) / 1024.0f);
  return times;
}

void BM_CurveEval_ours(benchmark::State& state) {
  const Engine::AnimationCurve curve(CurveKeys());
  const std::vector<float> times = CurveTimes(curve.Keys().back().time);
  for (auto _ : state) {
    float sum = 0;
    for (float t : times) sum += curve.Evaluate(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(times.size()));
}
BENCHMARK(BM_CurveEval_ours);

void BM_CurveEval_boost(benchmark::State& state) {
  std::vector<float> x, y, dydx;
  for (const Engine::Keyframe& k : CurveKeys()) {
    x.push_back(k.time);
    y.push_back(k.value);
    dydx.push_back(k.outTangent);
  }
  const std::vector<float> times = CurveTimes(x.back());
  const boost::math::interpolators::cubic_hermite<std::vector<float>> spline(std::move(x), std::move(y),
                                                                             std::move(dydx));
  for (auto _ : state) {
    float sum = 0;
    for (float t : times) sum += spline(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(times.size()));
}
BENCHMARK(BM_CurveEval_boost);

}  // namespace
