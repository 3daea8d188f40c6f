/*
 * Makes each pose tween from a pair of callbacks, one reading the transform and one writing it,
 * handed to To with the transform as target. The callbacks hold a plain pointer, so they rely on
 * that link to stop the tween once the transform is gone. Euler rotation differs by mode in what
 * is tweened and whether the end angles are adjusted.
 */
#include "engine/motion/TransformTweens.h"

#include <cmath>
#include <memory>

#include "engine/motion/Tweens.h"
#include "engine/scene/Transform.h"

namespace Engine::Tweens {

namespace {

// Brings an angle into -180..180 by whole turns: 270 becomes -90 and -350 becomes 10.
float Within180(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// Moves the end, not the start: from 350 to 10 the difference -340 becomes 20, so the end becomes
// 370 and the axis turns 20 degrees forward.
void ShortestAngles(const Vector3& start, Vector3& end) {
  end = {start.x + Within180(end.x - start.x), start.y + Within180(end.y - start.y),
         start.z + Within180(end.z - start.z)};
}

}  // namespace

Tween Move(Transform& transform, const Vector3& end, float duration) {
  Transform* t = &transform;
  return To<Vector3>([t] { return t->Position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end, duration, t);
}

Tween MoveLocal(Transform& transform, const Vector3& end, float duration) {
  Transform* t = &transform;
  return To<Vector3>([t] { return t->LocalPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, end,
                     duration, t);
}

Tween Rotate(Transform& transform, const Quaternion& end, float duration) {
  Transform* t = &transform;
  return To<Quaternion>([t] { return t->Rotation(); }, [t](const Quaternion& q) { t->SetRotation(q); }, end, duration,
                        t);
}

Tween RotateLocal(Transform& transform, const Vector3& eulerEnd, float duration, RotateMode mode) {
  Transform* t = &transform;
  if (mode == RotateMode::LocalAxisAdd) {
    // The rotation at the start, read with the start value; the tweened value is the added angles.
    auto start = std::make_shared<Quaternion>();
    // Each write starts again from the stored rotation, so the added angles are applied once, not
    // on top of the previous advance.
    return To<Vector3>(
        [t, start] {
          *start = t->LocalRotation();
          return Vector3::Zero();
        },
        [t, start](const Vector3& added) { t->SetLocalRotation(*start * Quaternion::Euler(added)); }, eulerEnd,
        duration, t);
  }
  // Without the adjustment the end angles keep their full turns: 0 to 720 spins twice.
  return To<Vector3>([t] { return t->LocalEulerAngles(); }, [t](const Vector3& v) { t->SetLocalEulerAngles(v); },
                     eulerEnd, duration, t, mode == RotateMode::Fast ? &ShortestAngles : nullptr);
}

Tween ScaleLocal(Transform& transform, const Vector3& end, float duration) {
  Transform* t = &transform;
  return To<Vector3>([t] { return t->LocalScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, end, duration, t);
}

Tween ScaleLocal(Transform& transform, float end, float duration) {
  return ScaleLocal(transform, Vector3(end, end, end), duration);
}

}  // namespace Engine::Tweens
