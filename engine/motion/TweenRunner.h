#pragma once
// The list of running tweens and sequences, advanced once per frame and once per fixed step (each
// advance moves the tweens made for it). Tweens created while it advances (in callbacks) first
// move in the next advance; tweens killed meanwhile are skipped and dropped after it.

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

class Object;

namespace detail {
class TweenCore;
}

class TweenRunner {
 public:
  void Add(std::shared_ptr<detail::TweenCore> tween);
  void Advance(float scaledDelta, float unscaledDelta);
  // The tweens set to run in the fixed step, scaled and unscaled ones alike by `delta`.
  void AdvanceFixed(float delta);
  // Kills every listed tween linked to `object` (as target or owner); how many.
  int Kill(const Object& object, bool complete);
  int KillAll(bool complete);
  // Listed tweens still active (sequences count once, with their children).
  std::size_t ActiveCount() const;
  void Clear();

 private:
  void Compact();
  void Step(bool fixedStep, float scaledDelta, float unscaledDelta);

  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  bool advancing_ = false;
};

}  // namespace Engine
