/*
 * Runs a punch as a float tween of progress from 0 to 1, whose setter adds a fading sine share of
 * the punch vector to the start value. The getter has to run before the setter, because it stores
 * the start that both share. The Transform variants differ only in the property they read and
 * write.
 */
#include "engine/motion/Punch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/motion/Tweens.h"
#include "engine/scene/Transform.h"

namespace Engine {

float detail::PunchWave(float t, int vibrato, float elasticity) {
  // Written as a negation so that NaN also gives 0. The exact 0 at the end puts the value back on
  // its start without rounding error.
  if (!(t > 0) || t >= 1) return 0;
  // 2n half swings, alternately out and back; the k-th reaches 1 - k / 2n of the punch.
  const int halves = 2 * std::max(1, vibrato);
  const float scaled = t * static_cast<float>(halves);
  // For t just below 1 the product can round up to `halves`, which would name a swing past the
  // last one.
  const int half = std::min(static_cast<int>(scaled), halves - 1);
  const float within = scaled - static_cast<float>(half);
  const float reach = 1 - static_cast<float>(half) / static_cast<float>(halves);
  const float side = half % 2 == 0 ? 1 : -std::clamp(elasticity, 0.0f, 1.0f);
  // With vibrato 1 and elasticity 0.5 there are 2 halves: t = 0.25 gives 1 * 1 * sin(pi / 2) = 1,
  // and t = 0.75 gives -0.5 * 0.5 * 1 = -0.25.
  return side * reach * std::sin(std::numbers::pi_v<float> * within);
}

namespace Tweens {

Tween Punch(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& punch,
            float duration, int vibrato, float elasticity, const Object* target) {
  if (!MotionValue<Vector3>::Finite(punch) || !std::isfinite(elasticity)) return detail::RefuseValue(target);
  // The tweened value is the linear progress; the start is read with it.
  auto start = std::make_shared<Vector3>();
  Tween tween = To<float>(
      [getter = std::move(getter), start] {
        *start = getter();
        // The float tween sees only this number, so a start that is not finite is passed on as
        // NaN.
        return MotionValue<Vector3>::Finite(*start) ? 0.0f : NAN;
      },
      [setter = std::move(setter), start, punch, vibrato, elasticity](const float& t) {
        setter(*start + punch * detail::PunchWave(t, vibrato, elasticity));
      },
      1.0f, duration, target);
  tween.SetEase(Ease::Linear);
  return tween;
}

Tween PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
  Transform* t = &transform;
  return Punch([t] { return t->LocalPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, punch, duration,
               vibrato, elasticity, t);
}

Tween PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
  Transform* t = &transform;
  return Punch([t] { return t->LocalScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, punch, duration,
               vibrato, elasticity, t);
}

Tween PunchRotation(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
  Transform* t = &transform;
  return Punch([t] { return t->LocalEulerAngles(); }, [t](const Vector3& v) { t->SetLocalEulerAngles(v); }, punch,
               duration, vibrato, elasticity, t);
}

}  // namespace Tweens
}  // namespace Engine
