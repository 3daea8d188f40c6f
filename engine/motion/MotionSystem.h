#pragma once
// Puts the motion library into a scene system's frame: at the Motion slot (after Update, before
// LateUpdate) it advances the tweens, then the delayed calls, by the frame's game time and its
// unscaled time; at the FixedMotion slot of each fixed step (after FixedUpdate, before the
// simulation) the tweens set to run there, by the fixed step. One per running scene system;
// detaches itself when it goes.

#include "engine/core/Event.h"

namespace Engine {

class SceneManager;

class MotionSystem {
 public:
  explicit MotionSystem(SceneManager& scenes);
  // One frame's advance, as the slot runs it.
  static void AdvanceFrame(float scaledDelta, float unscaledDelta);

 private:
  ScopedConnection slot_;
  ScopedConnection fixedSlot_;
};

}  // namespace Engine
