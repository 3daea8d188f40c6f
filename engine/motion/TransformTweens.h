#pragma once
// Tweens of a transform's pose. Each is linked to the transform: it dies with its object.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/motion/Tween.h"

namespace Engine {

class Transform;

// How a tween of Euler angles turns.
enum class RotateMode {
  Fast,           // the shortest way to the end angles: each axis turns at most 180 degrees
  FastBeyond360,  // from the current angles (each 0..360) to the end angles as given, full turns included
  LocalAxisAdd,   // the angles are added to the current rotation, about its own axes
};

namespace Tweens {

Tween Move(Transform& transform, const Vector3& end, float duration);
Tween MoveLocal(Transform& transform, const Vector3& end, float duration);
// World rotation, the shorter way round.
Tween Rotate(Transform& transform, const Quaternion& end, float duration);
// Local rotation by Euler angles (degrees).
Tween RotateLocal(Transform& transform, const Vector3& eulerEnd, float duration, RotateMode mode = RotateMode::Fast);
Tween ScaleLocal(Transform& transform, const Vector3& end, float duration);
Tween ScaleLocal(Transform& transform, float end, float duration);

}  // namespace Tweens
}  // namespace Engine
