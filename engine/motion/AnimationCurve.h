#pragma once
// A value over time given by keys: cubic Hermite between neighbouring keys, each key's tangents
// scaled by the interval's length; an infinite tangent on either side of an interval holds the
// earlier key's value (a step). Outside the keys the curve is clamped by default, or repeats
// (Loop) or runs back and forth (PingPong). A curve without keys is 0; with one key, that key's
// value.

#include <cstddef>
#include <vector>

namespace Engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key, value per second
  float outTangent = 0;  // slope leaving the key

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; of keys at the same time only the first is kept.
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

  float Evaluate(float time) const;

  // A stretch of the curve that is one cubic (or one constant): At(t) equals Evaluate(t) for every
  // t in [start, end). For callers that evaluate a curve at slowly moving times, such as an
  // animator each frame, and keep the piece until the time leaves it.
  struct Piece {
    float start = 0, end = 0;  // an empty interval holds nowhere
    float origin = 0, inverseSpan = 0;
    float c0 = 0, c1 = 0, c2 = 0, c3 = 0;  // value = c0 + s (c1 + s (c2 + s c3)), s = (t - origin) / span

    bool Holds(float time) const { return time >= start && time < end; }
    float At(float time) const {
      const float s = (time - origin) * inverseSpan;
      return c0 + s * (c1 + s * (c2 + s * c3));
    }
    friend bool operator==(const Piece&, const Piece&) = default;
  };
  // The piece that holds at `time`; an empty one where the curve repeats or `time` is not a number.
  Piece PieceAt(float time) const;

  const std::vector<Keyframe>& Keys() const { return keys_; }
  std::size_t Length() const { return keys_.size(); }
  // `index` below Length().
  const Keyframe& operator[](std::size_t index) const { return keys_[index]; }
  // Inserts in time order; the key's index, or -1 when a key already sits at that time.
  int AddKey(const Keyframe& key);
  // Replaces key `index` and re-sorts; the key's new index (-1, nothing changed, for a bad index
  // or a time another key holds).
  int MoveKey(std::size_t index, const Keyframe& key);
  void RemoveKey(std::size_t index);
  // Sets both tangents of key `index` to the slope between its neighbours (one-sided at the ends),
  // so the curve passes through it without a kink.
  void SmoothTangents(std::size_t index);

  WrapMode PreWrapMode() const { return preWrap_; }
  void SetPreWrapMode(WrapMode mode) { preWrap_ = mode; }
  WrapMode PostWrapMode() const { return postWrap_; }
  void SetPostWrapMode(WrapMode mode) { postWrap_ = mode; }

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  float Wrap(float time) const;
  const Piece& Within(float time) const;
  void BuildPieces();
  static Piece Constant(float value, float start, float end);

  std::vector<Keyframe> keys_;
  std::vector<Piece> pieces_;  // one per neighbouring pair of keys, worked out whenever the keys change
  WrapMode preWrap_ = WrapMode::Clamp;
  WrapMode postWrap_ = WrapMode::Clamp;
};

}  // namespace Engine
