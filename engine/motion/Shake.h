#pragma once
// A shake: the value jumps between random offsets about its start, `vibrato` offsets per second
// (at least two in all), each turned away from the last by up to `randomness` degrees from its
// opposite; with `fadeOut` they shrink to nothing, and the shake always ends exactly at the
// start. The offsets are drawn from the engine's Random when the shake starts.

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/motion/Tween.h"

namespace Engine {

class Transform;

namespace Tweens {

// Local position, each axis by up to its strength.
Tween ShakePosition(Transform& transform, float duration, const Vector3& strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
// Local rotation, turned by up to `strength` degrees.
Tween ShakeRotation(Transform& transform, float duration, float strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

}  // namespace Tweens

namespace detail {
// The offsets of a shake (length at most 1), the last one zero.
std::vector<Vector3> ShakeOffsets(float duration, int vibrato, float randomness, bool fadeOut);
// The offset at linear progress t along `offsets`, starting from zero.
Vector3 ShakeOffsetAt(const std::vector<Vector3>& offsets, float t);
}  // namespace detail

}  // namespace Engine
