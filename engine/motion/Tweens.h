#pragma once
// Creating tweens. The generic form tweens any value with a getter and a setter; the typed forms
// (TransformTweens.h, Punch.h, Shake.h) are built on it. A `target` object links the tween: it
// dies with it, and Motion::Kill(target) reaches it. An end value or duration that is not a
// finite number is refused: the error names the target, and the handle is empty.

#include <functional>
#include <memory>

#include "engine/motion/Motion.h"
#include "engine/motion/Sequence.h"
#include "engine/motion/ValueTween.h"

namespace Engine {
namespace detail {
// Reports a start or end value that is not a finite number, naming `target`; an empty handle.
Tween RefuseValue(const Object* target);
}  // namespace detail

namespace Tweens {

template <typename T>
Tween To(std::function<T()> getter, std::function<void(const T&)> setter, const T& end, float duration,
         const Object* target = nullptr, void (*adjust)(const T& start, T& end) = nullptr) {
  if (!MotionValue<T>::Finite(end)) return detail::RefuseValue(target);
  auto core = std::make_shared<detail::ValueTween<T>>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = end;
  core->adjust = adjust;
  return Tween(Motion::Start(std::move(core), duration, target));
}

// From `from` to `to`, whatever the value is when it starts.
template <typename T>
Tween FromTo(const T& from, const T& to, std::function<void(const T&)> setter, float duration,
             const Object* target = nullptr) {
  if (!MotionValue<T>::Finite(from)) return detail::RefuseValue(target);
  return To<T>([from] { return from; }, std::move(setter), to, duration, target);
}

// An empty sequence; `owner` links it.
Sequence CreateSequence(const Object* owner = nullptr);

}  // namespace Tweens
}  // namespace Engine
