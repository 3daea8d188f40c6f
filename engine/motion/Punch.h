#pragma once
// A punch: the value swings out by `punch` and back through its start, `vibrato` times, each
// swing smaller, and ends exactly at the start. `elasticity` (0..1) is how far the backward
// swings go compared with the forward ones. The progress is linear unless an ease is set.

#include <functional>

#include "engine/math/Vector3.h"
#include "engine/motion/Tween.h"

namespace Engine {

class Transform;

namespace Tweens {

Tween Punch(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& punch,
            float duration, int vibrato = 10, float elasticity = 1, const Object* target = nullptr);
Tween PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
// Euler degrees, local rotation.
Tween PunchRotation(Transform& transform, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);

}  // namespace Tweens

namespace detail {
// The share of the punch at linear progress t: 1 at the first peak, exactly 0 from t = 1 on.
float PunchWave(float t, int vibrato, float elasticity);
}  // namespace detail

}  // namespace Engine
