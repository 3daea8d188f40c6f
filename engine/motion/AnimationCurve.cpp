/*
 * Evaluates keyed curves through a cached list of cubic pieces. Edits keep keys_ sorted with
 * distinct times and then rebuild pieces_, so piece i runs from key i to key i + 1. Evaluate wraps
 * the time into the keyed range, finds the piece by binary search and computes its polynomial;
 * PieceAt hands out the same pieces, or constants beyond clamped ends, for callers to keep. Wrap
 * modes are read at lookup, so changing one needs no rebuild, but a piece already handed out does
 * not follow the change.
 */
#include "engine/motion/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

bool Earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

// The cubic Hermite form p0 h00 + m0 h10 + p1 h01 + m1 h11, its basis expanded in powers of s.
void AnimationCurve::BuildPieces() {
  pieces_.clear();
  for (std::size_t i = 0; i + 1 < keys_.size(); ++i) {
    const Keyframe& a = keys_[i];
    const Keyframe& b = keys_[i + 1];
    const float span = b.time - a.time;
    Piece piece{a.time, b.time, a.time, 1 / span, a.value};
    // For a step, c1 to c3 stay 0 and c0 alone holds the earlier value; an infinite tangent in the
    // formulas would spread infinities and NaN.
    if (std::isfinite(a.outTangent) && std::isfinite(b.inTangent)) {
      const float m0 = a.outTangent * span;
      const float m1 = b.inTangent * span;
      piece.c1 = m0;
      // At s = 1 the coefficients add up to b.value. Values 0 and 10 with flat tangents give c2 =
      // 30 and c3 = -20, so halfway is 7.5 - 2.5 = 5.
      piece.c2 = 3 * (b.value - a.value) - 2 * m0 - m1;
      piece.c3 = 2 * (a.value - b.value) + m0 + m1;
    }
    pieces_.push_back(piece);
  }
}

// inverseSpan stays 0, so s is 0 at any finite time and At returns c0.
AnimationCurve::Piece AnimationCurve::Constant(float value, float start, float end) {
  Piece piece;
  piece.start = start;
  piece.end = end;
  piece.c0 = value;
  return piece;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stability keeps keys of equal time in the given order, so unique, which keeps the first of a
  // run, drops the later ones.
  std::stable_sort(keys_.begin(), keys_.end(), Earlier);
  keys_.erase(
      std::unique(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
      keys_.end());
  BuildPieces();
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times would divide by zero below, so valueEnd is dropped and one key remains.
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
    // fmod keeps the sign of offset. With keys from 0 to 4, time -1 gives -1, then 3.
    if (within < 0) within += span;
    return first + within;
  }
  // A full cycle is there and back, and it mirrors around the first key, hence fabs. With keys
  // from 0 to 4, time 5 folds to 8 - 5 = 3 and time -1 to 1.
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
  return Within(time).At(time);
}

// The last piece starting at or before `time`, a time from the first key on.
const AnimationCurve::Piece& AnimationCurve::Within(float time) const {
  // Needs at least two keys and a time not before the first, or the step back by one would leave
  // the vector.
  return *(std::upper_bound(pieces_.begin(), pieces_.end(), time,
                            [](float t, const Piece& piece) { return t < piece.start; }) -
           1);
}

AnimationCurve::Piece AnimationCurve::PieceAt(float time) const {
  constexpr float lowest = std::numeric_limits<float>::lowest(), highest = std::numeric_limits<float>::max();
  if (std::isnan(time)) return {};
  // Evaluate(0) covers both cases, 0 without keys and the lone key's value, whatever the wrap
  // modes.
  if (keys_.size() < 2) return Constant(Evaluate(0), lowest, highest);
  if (time < keys_.front().time)
    return preWrap_ == WrapMode::Clamp ? Constant(keys_.front().value, lowest, keys_.front().time) : Piece{};
  // Pieces exclude their end, so the last key's own time belongs to the constant after it.
  if (time >= keys_.back().time)
    return postWrap_ == WrapMode::Clamp ? Constant(keys_.back().value, keys_.back().time, highest) : Piece{};
  return Within(time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key, Earlier);
  if (at != keys_.end() && at->time == key.time) return -1;
  const int index = static_cast<int>(keys_.insert(at, key) - keys_.begin());
  BuildPieces();
  return index;
}

int AnimationCurve::MoveKey(std::size_t index, const Keyframe& key) {
  if (index >= keys_.size()) return -1;
  // Checked before the erase, so a refused move changes nothing. Afterwards AddKey finds the new
  // place and rebuilds the pieces: with keys at 0, 1 and 2, moving key 0 to 1.5 returns 1.
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (i != index && keys_[i].time == key.time) return -1;
  }
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  return AddKey(key);
}

void AnimationCurve::RemoveKey(std::size_t index) {
  if (index >= keys_.size()) return;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  BuildPieces();
}

void AnimationCurve::SmoothTangents(std::size_t index) {
  if (index >= keys_.size()) return;
  if (keys_.size() == 1) {
    keys_[index].inTangent = keys_[index].outTangent = 0;
    return;
  }
  // At either end the key stands in for its missing neighbour. Keys (0, 0), (1, 4), (2, 2) get
  // slopes 4, 1 and -2.
  const Keyframe& before = keys_[index == 0 ? 0 : index - 1];
  const Keyframe& after = keys_[index + 1 == keys_.size() ? index : index + 1];
  const float slope = (after.value - before.value) / (after.time - before.time);
  keys_[index].inTangent = keys_[index].outTangent = slope;
  BuildPieces();
}

}  // namespace Engine
