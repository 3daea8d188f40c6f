/*
 * Advances a tween and decides when its callbacks run. Step adds up frame time for a tween that
 * stands alone, while Seek places one at a given time; both check the links, wait out the delay,
 * make sure the tween has begun, and then go through Goto, or ApplyZeroLoop when the duration is
 * zero. Those pick the loop and direction and hand over to Reach, which applies the value and
 * calls the update and completion callbacks. Any callback may end the tween, so done_ is tested
 * again after each one.
 */
#include "engine/motion/TweenCore.h"

#include <cmath>
#include <limits>

#include "engine/core/Diagnostics.h"
#include "engine/scene/Component.h"

namespace Engine::detail {

namespace {

bool Present(const Handle<Object>& handle) {
  const Object* object = handle.Get();
  return object && !object->IsDestroyRequested();
}

}  // namespace

void TweenLink::Set(const Object& linked) {
  Object* o = const_cast<Object*>(&linked);
  object = Handle<Object>(o);
  const auto* component = dynamic_cast<const Component*>(&linked);
  // A component is also tied to its game object, so a destroy request on either one ends the
  // tween.
  holder = component ? Handle<Object>(&component->GetGameObject()) : Handle<Object>();
  hasHolder = component != nullptr;
  set = true;
}

bool TweenLink::Alive() const {
  if (hasResource && resource.expired()) return false;
  if (!set) return true;
  return Present(object) && (!hasHolder || Present(holder));
}

bool TweenCore::LinkAlive() const { return target.Alive() && owner.Alive(); }

bool TweenCore::LinkedTo(const Object& object) const { return target.Is(object) || owner.Is(object); }

std::string TweenCore::Describe() const {
  if (const Object* o = owner.set ? owner.object.Get() : nullptr) return "'" + o->Name() + "'";
  if (const Object* t = target.set ? target.object.Get() : nullptr) return "'" + t->Name() + "'";
  return "a tween without a linked object";
}

void TweenCore::Refuse(const std::string& why) {
  Diagnostics::Error("Tween of " + Describe() + ": " + why);
  // Finishes after reporting, so no further advance repeats the error.
  Finish();
}

bool TweenCore::Call(const std::function<void()>& callback) {
  if (callback) {
    try {
      callback();
    } catch (...) {
      Diagnostics::ReportCurrentException("a tween callback of " + Describe());
    }
  }
  // Tells the caller whether to go on: false once the callback has ended the tween. An exception
  // is reported and does not itself end it.
  return !done_;
}

double TweenCore::Span() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  // The delay counts once, not per loop: delay 1, duration 2 and 3 loops make 7 seconds.
  return static_cast<double>(delay) + static_cast<double>(duration) * loops;
}

// Only sets the flag, so it can run inside one of the tween's own callbacks; emptying a
// std::function while it executes would destroy the code's captures under it. Release does the
// emptying.
void TweenCore::Finish() { done_ = true; }

void TweenCore::Release() {
  onStart = nullptr;
  onUpdate = nullptr;
  onComplete = nullptr;
  ease.curve.reset();
}

bool TweenCore::EnsureBegun(bool silent) {
  if (!begun_) {
    begun_ = true;
    Begin();
    if (done_) return false;
  }
  // Separate from begun_, so a tween begun silently still calls onStart on its first advance that
  // is not silent.
  if (!startCalled_ && !silent) {
    startCalled_ = true;
    if (!Call(onStart)) return false;
  }
  return true;
}

void TweenCore::Reach(float progress, double time, std::int64_t loop, bool backward, bool finished, bool silent) {
  Apply(progress, time, loop, backward, silent);
  if (done_) return;
  if (!silent && !Call(onUpdate)) return;
  if (finished && !completeCalled_) {
    completeCalled_ = true;
    // Inactive before its completion runs, so a handle read there already says so.
    if (!nested_) done_ = true;
    if (!silent) Call(onComplete);
  }
}

void TweenCore::Goto(double t, bool silent) {
  const double span = loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(duration) * loops;
  const bool finished = t >= span;
  std::int64_t loop;
  double local;
  if (finished) {
    loop = loops - 1;
    local = duration;
  } else {
    // With duration 2 and 3 loops, t = 2.5 is loop 1 at 0.5 seconds; under Yoyo that loop runs
    // back, so the time is 1.5 and the progress 0.75. At t = 6 the tween is finished and stands at
    // the end of loop 2.
    loop = static_cast<std::int64_t>(std::floor(t / duration));
    local = std::min<double>(t - static_cast<double>(loop) * duration, duration);
  }
  // A loop left behind is first played to its end, so what lies there (a sequence's last
  // callbacks) is not skipped.
  if (seenLoop_ >= 0 && loop > seenLoop_) {
    const bool wasBackward = loopType == LoopType::Yoyo && seenLoop_ % 2 == 1;
    Apply(wasBackward ? 0.0f : 1.0f, wasBackward ? 0.0 : duration, seenLoop_, wasBackward, silent);
    if (done_) return;
  }
  seenLoop_ = loop;
  const bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
  const double time = backward ? duration - local : local;
  completedLoops_ = finished ? loops : loop;
  Reach(static_cast<float>(time / duration), time, loop, backward, finished, silent);
}

void TweenCore::ApplyZeroLoop(bool silent) {
  const std::int64_t loop = zeroLoops_++;
  const bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
  // A nested tween finishes on its first call; otherwise 3 loops finish on the third call, and a
  // negative count never does.
  const bool finished = nested_ || (loops >= 0 && zeroLoops_ >= loops);
  completedLoops_ = zeroLoops_;
  Reach(backward ? 0.0f : 1.0f, 0, loop, backward, finished, silent);
}

void TweenCore::Step(float delta) {
  if (done_ || nested_ || paused) return;
  if (!LinkAlive()) {
    Finish();
    return;
  }
  const double d = std::isfinite(delta) && delta > 0 ? delta : 0.0;
  double remaining = d;
  if (!delayDone_) {
    delayElapsed_ += d;
    if (delayElapsed_ < delay) return;
    // Time beyond the delay is not lost: with delay 1, going from 0.9 by 0.25 starts the tween
    // 0.15 seconds in.
    remaining = delayElapsed_ - delay;
    delayDone_ = true;
  }
  if (!EnsureBegun(false)) return;
  if (duration <= 0) {
    ApplyZeroLoop(false);
    return;
  }
  elapsed_ += remaining;
  Goto(elapsed_, false);
}

void TweenCore::Seek(double local, bool silent) {
  if (done_) return;
  if (!LinkAlive()) {
    Finish();
    return;
  }
  if (local < delay) {
    if (begun_ && !silent) Goto(0, silent);
    return;
  }
  if (!EnsureBegun(silent)) return;
  if (duration <= 0) {
    if (!completeCalled_) ApplyZeroLoop(silent);
    return;
  }
  // Here the time includes the delay, which Goto does not expect.
  Goto(local - delay, silent);
}

// Leaves begun_ and startCalled_ set, so the start value is not read again and onStart does not
// run twice.
void TweenCore::Rewind() {
  if (begun_ && !done_) RewindValue();
  completeCalled_ = false;
  completedLoops_ = 0;
  zeroLoops_ = 0;
  seenLoop_ = -1;
}

void TweenCore::Restart() {
  if (done_ || nested_) return;
  Rewind();
  elapsed_ = 0;
  delayElapsed_ = 0;
  delayDone_ = false;
  paused = false;
}

void TweenCore::Kill(bool complete) {
  if (done_) return;
  if (nested_) {
    Diagnostics::Warning("Tween of " + Describe() + ": a tween inside a sequence is killed with its sequence");
    return;
  }
  // Completing a tween that has not started begins it first, as the end may depend on the start
  // value; onStart then runs before onComplete.
  if (complete && LinkAlive() && EnsureBegun(false)) {
    const std::int64_t last = loops < 0 ? 0 : loops - 1;
    // Two Yoyo loops end on loop 1, which runs back, so the tween lands on its start value. An
    // endless tween is taken to the end of loop 0.
    const bool backward = loopType == LoopType::Yoyo && last % 2 == 1;
    completedLoops_ = loops < 0 ? completedLoops_ : loops;
    Reach(backward ? 0.0f : 1.0f, backward ? 0.0 : duration, last, backward, true, false);
  }
  Finish();
}

}  // namespace Engine::detail
