/*
 * Steps the listed animators whenever the Motion slot fires, handing each one the frame delta its
 * update mode asks for.
 */
#include "engine/motion/animation/AnimatorSystem.h"

#include "engine/motion/animation/Animator.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace Engine {

// animators_ is declared before slot_, so the list exists before the callback using it is
// connected.
AnimatorSystem::AnimatorSystem(SceneManager& scenes)
    : animators_(scenes), slot_(scenes.Slots().At(FrameSlot::Motion).Connect([this] {
        AdvanceFrame(Time::DeltaTime(), Time::UnscaledDeltaTime());
      })) {}

void AnimatorSystem::AdvanceFrame(float scaledDelta, float unscaledDelta) {
  animators_.ForEach([&](Animator& animator) {
    animator.Advance(animator.GetUpdateMode() == Animator::UpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
  });
}

}  // namespace Engine
