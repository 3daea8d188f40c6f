#pragma once
// The state and timeline every tween and sequence shares. The subclasses say how the start value
// is read (Begin) and what a point of a loop looks like (Apply). Internal to the motion library.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/motion/Ease.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Handle.h"

namespace Engine::detail {

// A scene object a tween depends on; for a component, its game object too (destroying an object
// marks its hierarchy's game objects at once, their components only when they are freed).
struct TweenLink {
  Handle<Object> object;
  Handle<Object> holder;
  // A shared resource (a material) the tween depends on instead of a scene object.
  std::weak_ptr<const void> resource;
  bool hasHolder = false;
  bool hasResource = false;
  bool set = false;

  void Set(const Object& linked);
  bool Alive() const;
  // The object itself, or the game object holding it.
  bool Is(const Object& other) const {
    return set && (object.Get() == &other || (hasHolder && holder.Get() == &other));
  }
};

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // One advance of a tween that is not inside a sequence.
  void Step(float delta);
  // Moves a tween inside a sequence to `local` seconds after its own begin (delay included).
  // `silent` sets values without calling anything (rewinding for a new loop of the sequence).
  void Seek(double local, bool silent);
  // Loop count with for ever and nesting taken into account; infinite for ever.
  double Span() const;
  void Kill(bool complete);
  void Restart();
  // Back to the first point without calling anything (a sequence's new loop, a restart).
  void Rewind();
  // Stops it for good, with everything it holds (a sequence's children too).
  virtual void Finish();

  bool Active() const { return !done_; }
  bool Nested() const { return nested_; }
  bool Untouched() const { return !begun_ && delayElapsed_ == 0 && !done_ && !nested_; }
  void MarkNested() { nested_ = true; }
  // Linked to `object` as target or owner, directly or through the game object holding it.
  bool LinkedTo(const Object& object) const;
  bool LinkAlive() const;
  // Who the tween belongs to, for messages: the owner's or target's name.
  std::string Describe() const;

  // Settings; callers set them before the tween starts.
  float duration = 0;
  float delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool fixedStep = false;  // advanced in the fixed step instead of the frame
  bool relative = false;
  bool paused = false;
  EaseSpec ease;
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  TweenLink target;
  TweenLink owner;

  int CompletedLoops() const { return static_cast<int>(completedLoops_); }
  // It reached its end in this run (of its sequence's loop, when nested).
  bool Completed() const { return completeCalled_; }
  bool Begun() const { return begun_; }
  // Lets go of what the tween holds (callbacks, accessors) once it is no longer listed.
  virtual void Release();

 protected:
  // Reads the start value; refuses (Refuse) when it cannot start.
  virtual void Begin() = 0;
  // Sets the value at `progress` (0..1 of a loop's time, direction already applied; `time` is the
  // same in seconds) of loop `loop`; `backward` on the way back of a yoyo.
  virtual void Apply(float progress, double time, std::int64_t loop, bool backward, bool silent) = 0;
  // Sets the first point's value, once begun; a sequence rewinds its children.
  virtual void RewindValue() { Apply(0, 0, 0, false, true); }

  // Reports why the tween cannot go on, naming its owner, and stops it without callbacks.
  void Refuse(const std::string& why);
  // Runs a callback; false when the tween was killed meanwhile. Exceptions are reported.
  bool Call(const std::function<void()>& callback);

 private:
  bool EnsureBegun(bool silent);
  // Places the tween `t` seconds after its delay.
  void Goto(double t, bool silent);
  void ApplyZeroLoop(bool silent);
  // Sets the value of a point, then calls OnUpdate and, once `finished`, OnComplete.
  void Reach(float progress, double time, std::int64_t loop, bool backward, bool finished, bool silent);

  bool begun_ = false;
  bool startCalled_ = false;
  bool delayDone_ = false;
  bool done_ = false;
  bool nested_ = false;
  bool completeCalled_ = false;
  double delayElapsed_ = 0;
  double elapsed_ = 0;
  std::int64_t completedLoops_ = 0;
  std::int64_t zeroLoops_ = 0;
  std::int64_t seenLoop_ = -1;  // the loop the last placement was in
};

}  // namespace Engine::detail
