#pragma once
// A running animation of one value (or, as a Sequence, of several on a timeline), and the handle
// callers keep to steer it. A tween does nothing inside the call that creates it: the motion slot
// of the frame advances it. When its delay has passed it reads its start value, calls OnStart, and
// from then on sets its value on every advance (then OnUpdate) until its last loop ends (then
// OnComplete) and it becomes inactive. A zero duration completes on the next advance; a
// zero-duration loop takes one advance per loop.
//
// A tween linked to scene objects (its target, and the owner from SetLink) dies with the first of
// them to be destroyed, without calling anything. Killed without completing, it calls nothing;
// killed with completing, it takes its end value and calls OnComplete. Callbacks may create, kill
// and steer any tween, their own included. Main thread only.
//
// An empty handle (default-made, or from a refused creation) is inactive, and every call on it
// does nothing.

#include <functional>
#include <memory>

#include "engine/motion/Ease.h"

namespace Engine {

class AnimationCurve;
class Object;

namespace detail {
class TweenCore;
}

enum class LoopType {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // odd loops run back, from the end value to the start value
};

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  // Created and not yet completed or killed.
  bool IsActive() const;
  // Active and not paused (waiting out its delay counts as playing).
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }

  Tween& SetEase(Ease ease, float amplitude = 0, float period = 0);
  // The curve's value at the progress (0..1) is the ease.
  Tween& SetEase(const AnimationCurve& curve);
  // Seconds before the tween starts; negative counts as 0.
  Tween& SetDelay(float seconds);
  // `loops` -1 runs for ever; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Unscaled time runs on while the time scale is 0.
  Tween& SetUnscaledTime(bool unscaled = true);
  // Advances in each fixed step, after FixedUpdate and before the physics simulation, by the
  // fixed step's time, instead of once a frame; tweens of physics bodies are made so.
  Tween& SetFixedStep(bool fixedStep = true);
  // The end value is taken as an offset from the start value (read when the tween starts).
  Tween& SetRelative(bool relative = true);
  // The tween dies with `owner` as it does with its target.
  Tween& SetLink(const Object& owner);
  // The tween dies, without callbacks, once the last owner of `resource` lets it go.
  Tween& SetLink(std::weak_ptr<const void> resource);
  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);

  void Pause();
  void Play();
  // Back to the start value and the beginning of the delay, playing; OnStart is not called again.
  void Restart();
  void Kill(bool complete = false);

  // Seconds of one loop, delay excluded.
  float Duration() const;
  int Loops() const;
  // Loops finished so far.
  int CompletedLoops() const;

  friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_; }

 protected:
  friend class Sequence;
  std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace Engine
