/*
 * Connects the motion library to two frame slots of a SceneManager; the held connections tie both
 * callbacks to this object's lifetime.
 */
#include "engine/motion/MotionSystem.h"

#include "engine/motion/DelayedCalls.h"
#include "engine/motion/Motion.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace Engine {

MotionSystem::MotionSystem(SceneManager& scenes)
    : slot_(scenes.Slots().At(FrameSlot::Motion).Connect([] {
        AdvanceFrame(Time::DeltaTime(), Time::UnscaledDeltaTime());
      })),
      fixedSlot_(
          scenes.Slots().At(FrameSlot::FixedMotion).Connect([] { Motion::AdvanceFixed(Time::FixedDeltaTime()); })) {}

void MotionSystem::AdvanceFrame(float scaledDelta, float unscaledDelta) {
  // Tweens go first, so a delayed call runs after this frame's tween advance.
  Motion::Advance(scaledDelta, unscaledDelta);
  DelayedCalls::Advance(scaledDelta, unscaledDelta);
}

}  // namespace Engine
