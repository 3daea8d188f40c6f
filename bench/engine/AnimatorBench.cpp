// 200 objects each moved and scaled for a frame: by animators playing a two-clip blend, against
// the same motion as two tweens per object.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/motion/Motion.h"
#include "engine/motion/TransformTweens.h"
#include "engine/motion/animation/AnimationClip.h"
#include "engine/motion/animation/Animator.h"
#include "engine/motion/animation/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTypes.h"
#include "engine/scene/Transform.h"

namespace {

constexpr int kObjects = 200;
constexpr float kFrame = 1.0f / 60;
constexpr float kLength = 1e6f;  // nothing ends while the benchmark runs

// Six straight curves, each from value 0 at time 0 to `to` at kLength. With `to` at 2e6 a field
// gains 2 units a second; with 0 it stays at 0 but is still evaluated.
std::shared_ptr<Engine::AnimationClip> MoveAndScale(float to) {
  auto clip = std::make_shared<Engine::AnimationClip>();
  clip->length = kLength;
  const char* fields[] = {"localPosition.x", "localPosition.y", "localPosition.z",
                          "localScale.x",    "localScale.y",    "localScale.z"};
  for (const char* field : fields)
    clip->bindings.push_back({"", "Engine.Transform", field, Engine::AnimationCurve::Linear(0, 0, kLength, to)});
  return clip;
}

void BM_Animator200_ours(benchmark::State& state) {
  Engine::SceneManager scenes;
  Engine::RegisterSceneTypes();
  auto controller = std::make_shared<Engine::AnimatorController>();
  controller->parameters.push_back({"Blend", Engine::AnimatorParameterType::Float, 0.5f});
  Engine::AnimatorState blend;
  blend.name = "Blend";
  blend.blendParameter = "Blend";
  // The parameter's 0.5 lies halfway between the thresholds 0 and 1, so both clips have weight.
  // Their mix climbs to 1e6 over kLength, 1 unit a second, which is the target the tweens are
  // given below. At either threshold one clip alone would decide the pose, and the blend would not
  // be measured.
  blend.blend = {{MoveAndScale(0), 0}, {MoveAndScale(2e6f), 1}};
  controller->states.push_back(blend);
  std::vector<Engine::Animator*> animators;
  // The animators share one controller and its clips; only the object and the animator are made
  // 200 times.
  for (int i = 0; i < kObjects; ++i) {
    auto& animator = Engine::GameObject::Create("mover").AddComponent<Engine::Animator>();
    animator.SetController(controller);
    animators.push_back(&animator);
  }
  for (Engine::Animator* a : animators) a->Advance(kFrame);  // warm-up: every animator binds its fields
  for (auto _ : state)
    for (Engine::Animator* a : animators) a->Advance(kFrame);
  // Counts one item per object and frame, in both benchmarks, so their items per second compare
  // directly.
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Animator200_ours);

void BM_Animator200_tweens(benchmark::State& state) {
  Engine::SceneManager scenes;
  // Motion's state belongs to the whole program, not to this function, so tweens left by earlier
  // code would be timed too.
  Engine::Motion::Reset();
  for (int i = 0; i < kObjects; ++i) {
    Engine::Transform& t = Engine::GameObject::Create("mover").GetTransform();
    // Linear easing matches the linear curves of the clips; another ease would add work the
    // animators do not do.
    Engine::Tweens::MoveLocal(t, {1e6f, 1e6f, 1e6f}, kLength).SetEase(Engine::Ease::Linear);
    Engine::Tweens::ScaleLocal(t, 1e6f, kLength).SetEase(Engine::Ease::Linear);
  }
  Engine::Motion::Advance(kFrame, kFrame);  // warm-up: every tween reads its start
  // One call advances all 400 tweens, two for each object, where the animators are advanced one by
  // one.
  for (auto _ : state) Engine::Motion::Advance(kFrame, kFrame);
  state.SetItemsProcessed(state.iterations() * kObjects);
  // Drops the tweens while the objects they move still exist; `scenes` goes only when the function
  // returns.
  Engine::Motion::Reset();
}
BENCHMARK(BM_Animator200_tweens);

}  // namespace
