#pragma once
// The tween of one value reached through a getter and a setter: every typed form is one of these.
// Internal to the motion library; callers use Tweens:: and Motion::.

#include <functional>

#include "engine/motion/MotionValue.h"
#include "engine/motion/TweenCore.h"

namespace Engine::detail {

template <typename T>
class ValueTween final : public TweenCore {
 public:
  std::function<T()> getter;
  std::function<void(const T&)> setter;
  T end{};  // the end value, or the offset from the start when relative
  // Turns the end the caller gave into the one mixed towards, once the start is known.
  void (*adjust)(const T& start, T& end) = nullptr;

  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }

 private:
  void Begin() override {
    from_ = getter();
    if (!MotionValue<T>::Finite(from_)) {
      Refuse("its start value is not a finite number");
      return;
    }
    to_ = relative ? MotionValue<T>::Add(from_, end) : end;
    if (adjust) adjust(from_, to_);
  }
  void Apply(float progress, double, std::int64_t, bool, bool) override {
    setter(MotionValue<T>::Mix(from_, to_, Evaluate(ease, progress)));
  }

  T from_{};
  T to_{};
};

}  // namespace Engine::detail
