/*
 * Moves each listed tween by the delta it asks for: frame or fixed step, scaled or unscaled. Both
 * advances go through Step, which sets advancing_ so that a kill made in a callback only marks its
 * tween and leaves the list's length alone. Compact then drops finished and nested entries once
 * the loop is over.
 */
#include "engine/motion/TweenRunner.h"

#include <algorithm>

#include "engine/core/Diagnostics.h"
#include "engine/motion/TweenCore.h"

namespace Engine {

void TweenRunner::Add(std::shared_ptr<detail::TweenCore> tween) { tweens_.push_back(std::move(tween)); }

void TweenRunner::Advance(float scaledDelta, float unscaledDelta) { Step(false, scaledDelta, unscaledDelta); }

void TweenRunner::AdvanceFixed(float delta) { Step(true, delta, delta); }

void TweenRunner::Step(bool fixedStep, float scaledDelta, float unscaledDelta) {
  if (advancing_) {
    Diagnostics::Error("Tweens advanced again from inside one of their callbacks; ignored");
    return;
  }
  advancing_ = true;
  // Indexed: callbacks may add tweens, which must not move in this advance.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::TweenCore* tween = tweens_[i].get();
    if (tween->fixedStep != fixedStep) continue;
    // A tween that throws is reported and finished here, so the rest of the list still moves and
    // Compact drops it afterwards.
    try {
      tween->Step(tween->unscaled ? unscaledDelta : scaledDelta);
    } catch (...) {
      Diagnostics::ReportCurrentException("a tween of " + tween->Describe());
      tween->Finish();
    }
  }
  advancing_ = false;
  Compact();
}

void TweenRunner::Compact() {
  std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& tween) {
    // A nested tween leaves the list without Release, so its callbacks and accessors stay intact
    // for its sequence.
    if (tween->Nested()) return true;
    if (tween->Active()) return false;
    tween->Release();
    return true;
  });
}

int TweenRunner::Kill(const Object& object, bool complete) {
  int killed = 0;
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::TweenCore* tween = tweens_[i].get();
    if (!tween->Active() || tween->Nested() || !tween->LinkedTo(object)) continue;
    tween->Kill(complete);
    ++killed;
  }
  // While Step is looping, erasing would shift the entries under its index, so the dropping waits
  // for Step's own Compact.
  if (!advancing_) Compact();
  return killed;
}

int TweenRunner::KillAll(bool complete) {
  int killed = 0;
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::TweenCore* tween = tweens_[i].get();
    if (!tween->Active() || tween->Nested()) continue;
    tween->Kill(complete);
    ++killed;
  }
  if (!advancing_) Compact();
  return killed;
}

std::size_t TweenRunner::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                [](const auto& tween) { return tween->Active() && !tween->Nested(); }));
}

void TweenRunner::Clear() { tweens_.clear(); }

}  // namespace Engine
