/*
 * Forwards calls on a handle to the core it shares with its copies, so a change through one copy
 * shows in all. Setters need only a core and return the handle for chaining; pausing, playing,
 * restarting and killing also need the tween to be active, so they leave a finished one as it is.
 */
#include "engine/motion/Tween.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/motion/AnimationCurve.h"
#include "engine/motion/TweenCore.h"
#include "engine/scene/Object.h"

namespace Engine {

bool Tween::IsActive() const { return core_ && core_->Active(); }

bool Tween::IsPlaying() const { return IsActive() && !core_->paused; }

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
  // Replaces the whole ease, so a curve set earlier no longer applies.
  if (core_) core_->ease = {ease, std::isfinite(amplitude) ? amplitude : 0, std::isfinite(period) ? period : 0, {}};
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  // The tween keeps a copy, so the caller's curve need not outlive this call.
  if (core_) core_->ease.curve = std::make_shared<const AnimationCurve>(curve);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!core_) return *this;
  if (!std::isfinite(seconds)) {
    core_->Kill(false);
    Diagnostics::Error("Tween of " + core_->Describe() + ": its delay is not a finite number");
    return *this;
  }
  core_->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (!core_) return *this;
  // Any negative count is stored as -1, so -5 also runs for ever.
  core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  core_->loopType = type;
  return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetFixedStep(bool fixedStep) {
  if (core_) core_->fixedStep = fixedStep;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (core_) core_->relative = relative;
  return *this;
}

Tween& Tween::SetLink(const Object& owner) {
  if (core_) {
    // Replaces an earlier owner object but leaves a linked resource in place; the tween then
    // depends on both.
    core_->owner.Set(owner);
  }
  return *this;
}

Tween& Tween::SetLink(std::weak_ptr<const void> resource) {
  if (core_) {
    core_->owner.resource = std::move(resource);
    // An empty weak pointer looks the same as an expired one, so this flag is what tells "no
    // resource linked" from "resource gone".
    core_->owner.hasResource = true;
  }
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  if (core_) core_->onStart = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (core_) core_->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (core_) core_->onComplete = std::move(callback);
  return *this;
}

void Tween::Pause() {
  if (IsActive()) core_->paused = true;
}

void Tween::Play() {
  if (IsActive()) core_->paused = false;
}

void Tween::Restart() {
  if (IsActive()) core_->Restart();
}

void Tween::Kill(bool complete) {
  if (IsActive()) core_->Kill(complete);
}

// Duration and the loop counts stay readable after the tween has ended, as they ask only for a
// core.
float Tween::Duration() const { return core_ ? core_->duration : 0; }

int Tween::Loops() const { return core_ ? core_->loops : 0; }

int Tween::CompletedLoops() const { return core_ ? core_->CompletedLoops() : 0; }

}  // namespace Engine
