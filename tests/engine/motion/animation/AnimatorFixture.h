/*
 * Gives animator tests their input without files: clips of one straight or constant curve, states
 * that play them, and transitions fired by a parameter or by reaching the clip's end. A test puts
 * these plain values into a controller, and AddAnimator hands it to a component on a scene object.
 * Time then moves either by calling Advance on that component or by running frames, which goes
 * through the animator system.
 */
#pragma once
// A headless scene system with the scene, render and UI types registered, an animator system on
// its motion slot, and helpers that build clips and controllers in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/motion/AnimationCurve.h"
#include "engine/motion/animation/AnimationClip.h"
#include "engine/motion/animation/Animator.h"
#include "engine/motion/animation/AnimatorController.h"
#include "engine/motion/animation/AnimatorSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/HeadlessFrames.h"

namespace Halvorn::Testing {

// The builders are public and static so that lambdas in parameter tables outside the fixture can
// call them.
class AnimatorTest : public testing::Test {
 public:
  // The members are already built when this body runs, and a derived fixture's members come after
  // it, so types are registered before those create objects.
  AnimatorTest() {
    Engine::RegisterSceneTypes();
    Engine::RegisterRenderTypes();
    Engine::RegisterUiTypes();
  }

  // A clip that moves `field` of `type` on `path` from `from` to `to` over `length` seconds.
  static std::shared_ptr<Engine::AnimationClip> Ramp(std::string name, float length, float from, float to,
                                                     std::string type = "Engine.Transform",
                                                     std::string field = "localPosition.x", std::string path = "") {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->bindings.push_back(
        {std::move(path), std::move(type), std::move(field), Engine::AnimationCurve::Linear(0, from, length, to)});
    return clip;
  }
  // Equal ends make the curve constant, so the value read back tells which state is playing
  // whatever its time.
  static std::shared_ptr<Engine::AnimationClip> Hold(std::string name, float value, float length = 1) {
    return Ramp(std::move(name), length, value, value);
  }
  static Engine::AnimatorState State(std::string name, std::shared_ptr<const Engine::AnimationClip> clip) {
    Engine::AnimatorState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    return state;
  }
  // An empty `from` lets the transition start in any state; a duration of 0 switches without a
  // fade. The parameter may also be a bool, which stays set.
  static Engine::AnimatorTransition On(std::string from, std::string to, std::string trigger, float duration = 0) {
    Engine::AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back({Engine::ConditionMode::If, std::move(trigger)});
    t.duration = duration;
    return t;
  }
  static Engine::AnimatorTransition AtEnd(std::string from, std::string to, float exitTime = 1) {
    Engine::AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
  }

 protected:
  Engine::Animator& AddAnimator(Engine::GameObject& object, std::shared_ptr<Engine::AnimatorController> controller) {
    Engine::Animator& animator = object.AddComponent<Engine::Animator>();
    animator.SetController(std::move(controller));
    return animator;
  }
  static float X(const Engine::GameObject& object) { return object.GetTransform().LocalPosition().x; }

  // Declared before the animator system, which takes its scenes and so must be destroyed first.
  HeadlessFrames frames{0.25};
  Engine::AnimatorSystem animators{frames.Scenes()};
};

}  // namespace Halvorn::Testing
