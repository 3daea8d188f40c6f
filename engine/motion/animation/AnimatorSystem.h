#pragma once
// Advances every enabled animator of the running scene system once per frame at the Motion slot:
// by the frame's game time, or by its unscaled time for animators set to UpdateMode::UnscaledTime.

#include "engine/core/Event.h"
#include "engine/scene/SystemList.h"

namespace Engine {

class Animator;
class SceneManager;

class AnimatorSystem {
 public:
  explicit AnimatorSystem(SceneManager& scenes);
  void AdvanceFrame(float scaledDelta, float unscaledDelta);

 private:
  SystemList<Animator> animators_;
  ScopedConnection slot_;
};

}  // namespace Engine
