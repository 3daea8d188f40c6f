/*
 * Builds shakes as ordinary float tweens whose value runs from 0 to 1 and serves only as progress.
 * When such a tween reads its start value, it stores the transform's pose and draws a list of
 * random offsets; each later write looks up the offset for the current progress and places it
 * relative to that stored pose. Both callbacks work on one shared state, so the read has to come
 * before the first write. Position scales the offset per axis, while rotation takes it as an axis
 * and a share of the angle.
 */
#include "engine/motion/Shake.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace detail {

namespace {

float Signed() { return Random::Range(-1.0f, 1.0f); }

}  // namespace

std::vector<Vector3> ShakeOffsets(float duration, int vibrato, float randomness, bool fadeOut) {
  // Half a second at vibrato 10 gives 5 offsets; 0.2 seconds at vibrato 3 rounds to 1 and is
  // raised to 2. The minimum of two also keeps the fade's divisor, count - 1, above zero.
  const int count = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, duration))));
  const float spread = std::clamp(std::isfinite(randomness) ? randomness : 0.0f, 0.0f, 180.0f);
  std::vector<Vector3> offsets;
  offsets.reserve(static_cast<std::size_t>(count));
  Vector3 direction = Random::OnUnitSphere();
  for (int i = 0; i < count - 1; ++i) {
    if (i > 0) {
      // Away from the last offset, turned off its opposite about a random perpendicular axis.
      const Vector3 axis = Vector3::Cross(direction, Random::OnUnitSphere()).Normalized();
      const Vector3 opposite = -direction;
      // With spread 90 the new direction lies within 90 degrees of the opposite; with 0 the shake
      // goes straight back and forth. A zero axis, from parallel vectors, leaves the plain
      // opposite.
      direction = axis.SqrMagnitude() > 0 ? Quaternion::AngleAxis(Signed() * spread, axis) * opposite : opposite;
      direction = direction.Normalized();
    }
    // With 5 offsets the fading sizes are 1, 0.75, 0.5 and 0.25, and the zero pushed after the
    // loop is the fifth.
    const float size = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(count - 1) : 1;
    offsets.push_back(direction * size);
  }
  offsets.push_back(Vector3::Zero());
  return offsets;
}

Vector3 ShakeOffsetAt(const std::vector<Vector3>& offsets, float t) {
  // Written as a negation so that a NaN progress also gives zero.
  if (offsets.empty() || !(t > 0)) return Vector3::Zero();
  if (t >= 1) return offsets.back();
  const float scaled = t * static_cast<float>(offsets.size());
  // With 5 offsets, t = 0.3 scales to 1.5: segment 1, halfway from the first offset to the second.
  // The cap covers a t just under 1 whose product rounds up to the size.
  const auto segment = std::min(static_cast<std::size_t>(scaled), offsets.size() - 1);
  const Vector3 from = segment == 0 ? Vector3::Zero() : offsets[segment - 1];
  return Vector3::LerpUnclamped(from, offsets[segment], scaled - static_cast<float>(segment));
}

}  // namespace detail

namespace Tweens {

namespace {

// A shake over linear progress: `read` takes the start when it starts, `write` places an offset.
template <typename Start>
Tween Shake(std::function<Start()> read, std::function<void(const Start&, const Vector3&)> write, float duration,
            int vibrato, float randomness, bool fadeOut, const Object* target) {
  struct State {
    Start start{};
    std::vector<Vector3> offsets;
  };
  auto state = std::make_shared<State>();
  Tween tween = To<float>(
      [read = std::move(read), state, duration, vibrato, randomness, fadeOut] {
        state->start = read();
        state->offsets = detail::ShakeOffsets(duration, vibrato, randomness, fadeOut);
        return MotionValue<Start>::Finite(state->start) ? 0.0f : NAN;
      },
      [write = std::move(write), state](const float& t) {
        write(state->start, detail::ShakeOffsetAt(state->offsets, t));
      },
      1.0f, duration, target);
  // ShakeOffsetAt spaces the offsets evenly over linear progress; another ease set later would
  // bunch them.
  tween.SetEase(Ease::Linear);
  return tween;
}

}  // namespace

Tween ShakePosition(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                    bool fadeOut) {
  if (!MotionValue<Vector3>::Finite(strength)) return detail::RefuseValue(&transform);
  Transform* t = &transform;
  return Shake<Vector3>([t] { return t->LocalPosition(); },
                        [t, strength](const Vector3& start, const Vector3& offset) {
                          // Added to the stored start, not to the current position, so offsets
                          // never pile up.
                          t->SetLocalPosition(start + Vector3::Scale(offset, strength));
                        },
                        duration, vibrato, randomness, fadeOut, t);
}

Tween ShakeRotation(Transform& transform, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  if (!std::isfinite(strength)) return detail::RefuseValue(&transform);
  Transform* t = &transform;
  return Shake<Quaternion>([t] { return t->LocalRotation(); },
                           [t, strength](const Quaternion& start, const Vector3& offset) {
                             const float size = offset.Magnitude();
                             if (size <= 0) {
                               t->SetLocalRotation(start);
                               return;
                             }
                             // An offset of length 0.5 with strength 30 turns 15 degrees about the
                             // offset's direction.
                             t->SetLocalRotation(start * Quaternion::AngleAxis(size * strength, offset / size));
                           },
                           duration, vibrato, randomness, fadeOut, t);
}

}  // namespace Tweens
}  // namespace Engine
