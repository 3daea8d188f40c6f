/*
 * Forwards the static calls to one TweenRunner shared by the whole process. Start is the only one
 * with work of its own: it links the target, checks the duration and then hands the core to the
 * runner.
 */
#include "engine/motion/Motion.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/motion/TweenCore.h"
#include "engine/motion/TweenRunner.h"
#include "engine/scene/Object.h"

namespace Engine {

TweenRunner& Motion::Runner() {
  // Built at the first use, so it does not depend on the initialisation order of other statics.
  static TweenRunner runner;
  return runner;
}

void Motion::Advance(float scaledDelta, float unscaledDelta) { Runner().Advance(scaledDelta, unscaledDelta); }

void Motion::AdvanceFixed(float fixedDelta) { Runner().AdvanceFixed(fixedDelta); }

int Motion::Kill(const Object& object, bool complete) { return Runner().Kill(object, complete); }

int Motion::KillAll(bool complete) { return Runner().KillAll(complete); }

std::size_t Motion::ActiveCount() { return Runner().ActiveCount(); }

void Motion::Reset() { Runner().Clear(); }

std::shared_ptr<detail::TweenCore> Motion::Start(std::shared_ptr<detail::TweenCore> core, float duration,
                                                 const Object* target) {
  // Linked before the duration check, so the core already has its target when the error describes
  // it.
  if (target) {
    core->target.Set(*target);
  }
  if (!std::isfinite(duration)) {
    Diagnostics::Error("Tween of " + core->Describe() + ": its duration is not a finite number; not started");
    return nullptr;
  }
  // A negative duration counts as 0.
  core->duration = duration > 0 ? duration : 0;
  Runner().Add(core);
  return core;
}

}  // namespace Engine
