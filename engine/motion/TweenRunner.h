#pragma once
// The list of running tweens and sequences, advanced once per frame. Tweens created while it
// advances (in callbacks) first move in the next advance; tweens killed meanwhile are skipped and
// dropped after it.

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
  // Kills every listed tween linked to `object` (as target or owner); how many.
  int Kill(const Object& object, bool complete);
  int KillAll(bool complete);
  // Listed tweens still active (sequences count once, with their children).
  std::size_t ActiveCount() const;
  void Clear();

 private:
  void Compact();

  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  bool advancing_ = false;
};

}  // namespace Engine
