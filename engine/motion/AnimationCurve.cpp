#include "engine/motion/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

bool Earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
  const float span = b.time - a.time;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float m0 = a.outTangent * span;
  const float m1 = b.inTangent * span;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), Earlier);
  keys_.erase(
      std::unique(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
      keys_.end());
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueStart, 0, 0}});
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

float AnimationCurve::Wrap(float time) const {
  const float first = keys_.front().time;
  const float last = keys_.back().time;
  const float span = last - first;
  if (time >= first && time <= last) return time;
  const WrapMode mode = time < first ? preWrap_ : postWrap_;
  if (mode == WrapMode::Clamp || span <= 0) return std::clamp(time, first, last);
  const float offset = time - first;
  if (mode == WrapMode::Loop) {
    float within = std::fmod(offset, span);
    if (within < 0) within += span;
    return first + within;
  }
  float within = std::fmod(std::fabs(offset), 2 * span);
  if (within > span) within = 2 * span - within;
  return first + within;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
  time = Wrap(time);
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key after `time`; the interval is the one before it.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  return Hermite(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key, Earlier);
  if (at != keys_.end() && at->time == key.time) return -1;
  return static_cast<int>(keys_.insert(at, key) - keys_.begin());
}

int AnimationCurve::MoveKey(std::size_t index, const Keyframe& key) {
  if (index >= keys_.size()) return -1;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (i != index && keys_[i].time == key.time) return -1;
  }
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  return AddKey(key);
}

void AnimationCurve::RemoveKey(std::size_t index) {
  if (index < keys_.size()) keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
}

void AnimationCurve::SmoothTangents(std::size_t index) {
  if (index >= keys_.size()) return;
  if (keys_.size() == 1) {
    keys_[index].inTangent = keys_[index].outTangent = 0;
    return;
  }
  const Keyframe& before = keys_[index == 0 ? 0 : index - 1];
  const Keyframe& after = keys_[index + 1 == keys_.size() ? index : index + 1];
  const float slope = (after.value - before.value) / (after.time - before.time);
  keys_[index].inTangent = keys_[index].outTangent = slope;
}

}  // namespace Engine
