#pragma once
// The process's running tweens: the motion slot of the frame advances them (scaled tweens by the
// frame's game time, unscaled ones by its unscaled time), the fixed motion slot of each fixed step
// those set to run there, and callers kill them by linked object.
// Tweens:: creates them. Main thread only; Reset is for tests.

#include <cstddef>
#include <memory>

namespace Engine {

class Object;
class TweenRunner;

namespace detail {
class TweenCore;
}

class Motion {
 public:
  static void Advance(float scaledDelta, float unscaledDelta);
  static void AdvanceFixed(float fixedDelta);
  // Kills every tween and sequence whose target or owner is `object`; how many.
  static int Kill(const Object& object, bool complete = false);
  static int KillAll(bool complete = false);
  static std::size_t ActiveCount();
  static void Reset();

  // Lists a new tween after checking its duration; an empty handle core when refused.
  static std::shared_ptr<detail::TweenCore> Start(std::shared_ptr<detail::TweenCore> core, float duration,
                                                  const Object* target);

 private:
  static TweenRunner& Runner();
};

}  // namespace Engine
