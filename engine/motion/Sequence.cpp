/*
 * Plays child tweens and callbacks along one timeline, each stored as an item with a start time.
 * The Sequence methods check for a core and, where a time is given, that it is finite, then let
 * SequenceCore place the item and extend the duration. During play, Apply works out the timeline
 * position, fires the callbacks passed since the last position and seeks the affected children.
 * Items can be added only until the sequence begins or joins another.
 */
#include "engine/motion/Sequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/motion/SequenceCore.h"

namespace Engine {

namespace detail {

namespace {

// The timeline moved from `from` to `to` over `at` (forward: after from, up to to; back: the
// mirror).
bool Crossed(double from, double to, double at) {
  // Each range leaves out its starting point, so a callback on a step boundary fires once: at 0.5
  // it fires for 0.4 to 0.5 but not for 0.5 to 0.6.
  return to >= from ? (from < at && at <= to) : (to <= at && at < from);
}

}  // namespace

bool SequenceCore::Editable(const char* operation) {
  if (!Active()) return false;
  if (Begun() || Nested()) {
    Diagnostics::Error(std::string("Sequence of ") + Describe() + ": " + operation +
                       " after the sequence has started or joined another; ignored");
    return false;
  }
  return true;
}

bool SequenceCore::Add(double at, const std::shared_ptr<TweenCore>& tween, const char* operation) {
  if (!Editable(operation)) return false;
  if (!tween || !tween->Untouched() || tween.get() == this) {
    Diagnostics::Error(std::string("Sequence of ") + Describe() + ": " + operation +
                       " of a tween that is empty, already running, finished or in a sequence; ignored");
    return false;
  }
  if (tween->loops < 0) {
    Diagnostics::Warning(std::string("Sequence of ") + Describe() +
                         ": a tween inside a sequence cannot loop for ever; it plays once");
    tween->loops = 1;
  }
  tween->MarkNested();
  Item item;
  item.start = std::max(0.0, at);
  item.span = tween->Span();
  item.tween = tween;
  lastStart_ = item.start;
  // The duration reaches the latest end of any item: at 2 seconds, an item starting at 1 with a
  // span of 3 makes it 4, while a shorter one changes nothing.
  duration = static_cast<float>(std::max<double>(duration, item.start + item.span));
  items_.push_back(std::move(item));
  return true;
}

bool SequenceCore::AddCallback(double at, std::function<void()> callback, const char* operation) {
  if (!Editable(operation)) return false;
  Item item;
  item.start = std::max(0.0, at);
  item.callback = std::move(callback);
  // A callback counts as the last start as well, so a Join after it lines up with the callback.
  lastStart_ = item.start;
  duration = static_cast<float>(std::max<double>(duration, item.start));
  items_.push_back(std::move(item));
  return true;
}

bool SequenceCore::Shift(double seconds) {
  if (!Editable("PrependInterval")) return false;
  // Every item moves by the same amount, keeping their spacing: starts of 0 and 2 shifted by 1
  // become 1 and 3.
  for (Item& item : items_) item.start += seconds;
  lastStart_ += seconds;
  duration = static_cast<float>(duration + seconds);
  return true;
}

void SequenceCore::Apply(float progress, double loopTime, std::int64_t loop, bool, bool silent) {
  const bool linear = ease.ease == Ease::Linear && !ease.curve;
  // Linear play takes the loop time as it is, in double precision; any other ease or a curve
  // remaps progress over the whole duration, so the timeline may also run backwards.
  const double time = linear ? loopTime : static_cast<double>(Evaluate(ease, progress)) * duration;
  if (loop != lastLoop_) {
    // Only Restart puts the children back between loops; other loop types carry on from the
    // position they had reached.
    if (lastLoop_ >= 0 && loopType == LoopType::Restart) RewindChildren();
    // A position before 0 lets a callback at time 0 count as crossed.
    if (lastLoop_ < 0 || loopType == LoopType::Restart) lastTime_ = -1;
    lastLoop_ = loop;
  }
  // Indexed, and the count fixed: nothing can be added once it runs, but stay safe.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.callback) {
      if (!silent && Crossed(lastTime_, time, item.start) && !Call(item.callback)) return;
      continue;
    }
    // Only children whose stretch the timeline moved over (or into) are placed: one not reached
    // yet keeps its start unread, one done with keeps its end.
    TweenCore& child = *item.tween;
    // For a child at 1 with a span of 2, a step from 0.5 to 1.5 gives local 0.5. A jump from 0.5
    // to 5 gives local 4, clamped to 2, so a child jumped over still lands on its end.
    const double local = time - item.start;
    const double from = std::min(lastTime_, time) - item.start;
    const double to = std::max(lastTime_, time) - item.start;
    if (to < 0 || (from > item.span && child.Completed())) continue;
    if (local >= item.span && child.Completed()) continue;
    child.Seek(std::clamp(local, 0.0, item.span), silent);
    // Seeking a child can end this sequence, and Release empties the item list, so nothing more
    // may be touched then.
    if (!Active()) return;
  }
  lastTime_ = time;
}

void SequenceCore::RewindChildren() {
  // Last added goes first, so where several children drive one value, the start held by the first
  // added is written last and stands.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->tween) it->tween->Rewind();
  }
}

void SequenceCore::RewindValue() {
  RewindChildren();
  // With both at -1 the next Apply treats its loop as the first one and rewinds nothing.
  lastTime_ = -1;
  lastLoop_ = -1;
}

void SequenceCore::Finish() {
  TweenCore::Finish();
  for (Item& item : items_) {
    if (item.tween) item.tween->Finish();
  }
}

void SequenceCore::Release() {
  TweenCore::Release();
  for (Item& item : items_) {
    if (item.tween) item.tween->Release();
  }
  // Dropped only after each child has been released; this also lets go of the callbacks and what
  // they captured.
  items_.clear();
}

}  // namespace detail

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}

// The cast relies on the constructor above accepting nothing but a SequenceCore.
detail::SequenceCore* Sequence::Core() const { return static_cast<detail::SequenceCore*>(core_.get()); }

namespace {

bool FiniteTime(detail::SequenceCore* core, float seconds, const char* operation) {
  if (std::isfinite(seconds)) return true;
  Diagnostics::Error(std::string("Sequence of ") + core->Describe() + ": " + operation +
                     " with a time that is not a finite number; ignored");
  return false;
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  if (core_) Core()->Add(Core()->End(), tween.core_, "Append");
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (core_) Core()->Add(Core()->LastStart(), tween.core_, "Join");
  return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
  if (core_ && FiniteTime(Core(), seconds, "Insert")) Core()->Add(seconds, tween.core_, "Insert");
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!core_ || !FiniteTime(Core(), seconds, "AppendInterval") || seconds <= 0) return *this;
  // Only the duration grows, since a gap needs no item: after 2 seconds of content and an interval
  // of 1, the next Append starts at 3, while Join still uses the last item's start.
  if (Core()->Active() && !Core()->Begun() && !Core()->Nested()) Core()->duration += seconds;
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (core_ && FiniteTime(Core(), seconds, "PrependInterval") && seconds > 0) Core()->Shift(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (core_) Core()->AddCallback(Core()->End(), std::move(callback), "AppendCallback");
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
  if (core_ && FiniteTime(Core(), seconds, "InsertCallback")) {
    Core()->AddCallback(seconds, std::move(callback), "InsertCallback");
  }
  return *this;
}

}  // namespace Engine
