/*
 * Finds how far a clip's curves reach, the default length for clip files that give none.
 */
#include "engine/motion/animation/AnimationClip.h"

#include <algorithm>

namespace Engine {

float AnimationClip::LastKeyTime() const {
  float last = 0;
  for (const ClipBinding& binding : bindings)
    if (binding.curve.Length() > 0) last = std::max(last, binding.curve.Keys().back().time);
  return last;
}

}  // namespace Engine
