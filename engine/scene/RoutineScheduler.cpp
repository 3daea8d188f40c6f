/*
 * Runs each started routine as a stack of coroutines, with the innermost one on top. Start takes
 * the first step at once; later, Pass visits the running routines at a given point of the frame,
 * Due tests what each one waits for, and Step resumes it up to its next wait. Stopping only marks
 * a routine while it is executing or while a pass is walking the list, and the entry is removed
 * afterwards.
 */
#include "engine/scene/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

bool RoutineHandle::IsRunning() const {
  auto running = running_.lock();
  return running && !running->stopped;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (!Lifecycle::Live(owner.GetGameObject()) || owner.IsDestroyRequested()) {
    Diagnostics::Warning("A routine cannot start on '" + owner.Name() + "': its object is not active");
    return {};
  }
  auto r = std::make_shared<detail::RunningRoutine>();
  r->owner = &owner;
  // Kept beside the handle for comparison in StopAll, as it still matches when the handle already
  // reads null.
  r->ownerAddress = &owner;
  r->stack.push_back(std::make_unique<Routine>(std::move(routine)));
  r->yieldPass = pass_;
  // Listed before the first step, so a StopAll made from inside that step finds it.
  running_.push_back(r);
  Step(*r);
  return RoutineHandle(r);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto r = handle.running_.lock()) Stop(*r);
}

void RoutineScheduler::Stop(detail::RunningRoutine& r) {
  r.stopped = true;
  // A routine that is running right now is freed once it has yielded.
  if (!r.running) r.stack.clear();
  // Erasing during a pass would shift entries under its index, so Pass does it when the outermost
  // pass ends.
  if (passing_ == 0) std::erase_if(running_, [](const auto& x) { return x->stopped && !x->running; });
}

void RoutineScheduler::StopAll(const Component& owner) {
  // Collected first because Stop may erase from running_.
  std::vector<std::shared_ptr<detail::RunningRoutine>> mine;
  for (const auto& r : running_)
    if (r->ownerAddress == &owner && !r->stopped) mine.push_back(r);
  for (const auto& r : mine) Stop(*r);
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](const auto& r) { return !r->stopped; }));
}

void RoutineScheduler::Pass(Point point) {
  if (running_.empty()) return;
  ++pass_;
  ++passing_;
  // By index, since a step may start routines and grow the vector.
  for (std::size_t i = 0; i < running_.size(); ++i) {
    std::shared_ptr<detail::RunningRoutine> r = running_[i];  // kept alive through its step
    if (Due(*r, point)) Step(*r);
  }
  if (--passing_ == 0) std::erase_if(running_, [](const auto& r) { return r->stopped && !r->running; });
}

bool RoutineScheduler::Due(detail::RunningRoutine& r, Point point) {
  // A routine that yielded in this pass waits for a later one. One started during pass 7 is
  // appended and visited, but has yieldPass 7 and is not due before pass 8.
  if (r.stopped || r.running || r.yieldPass >= pass_) return false;
  Component* owner = r.owner.Get();
  if (!owner || owner->IsDestroyRequested() || !Lifecycle::Live(owner->GetGameObject())) {
    Stop(r);
    return false;
  }
  const bool laterUpdate = point == Point::Update && updates_ > r.yieldUpdate;
  return std::visit(
      Overloaded{[&](const NextFrame&) { return laterUpdate; },
                 [&](const EndOfFrame&) { return point == Point::EndOfFrame; },
                 [&](const NextFixedStep&) { return point == Point::FixedStep; },
                 [&](const WaitForSeconds&) { return laterUpdate && Time::ScaledTime() >= r.until; },
                 [&](const WaitForSecondsRealtime&) { return laterUpdate && Time::UnscaledTime() >= r.until; },
                 [&](const WaitUntil& w) {
                   if (!laterUpdate) return false;
                   try {
                     // An empty condition counts as met; calling it would throw.
                     return !w.condition || w.condition();
                   } catch (...) {
                     Diagnostics::ReportCurrentException("routine wait of '" + owner->Name() + "'");
                     Stop(r);
                     return false;
                   }
                 }},
      r.stack.back()->Wait());
}

// When A yields B, B is pushed and resumed in the same loop; when B ends it is popped and A goes
// on, all in one step. An exception in B stops A as well.
void RoutineScheduler::Step(detail::RunningRoutine& r) {
  r.running = true;
  while (!r.stack.empty()) {
    Routine& top = *r.stack.back();
    bool alive = false;
    try {
      alive = top.Resume();
    } catch (...) {
      Component* owner = r.owner.Get();
      Diagnostics::ReportCurrentException("routine of '" + (owner ? owner->Name() : std::string("a destroyed object")) +
                                          "'");
      r.stopped = true;
    }
    if (r.stopped) break;
    if (!alive) {
      r.stack.pop_back();  // a finished inner routine lets its caller go on at once
      continue;
    }
    if (std::unique_ptr<Routine> nested = top.TakeNested()) {
      // An empty routine is not pushed, so its caller resumes at once.
      if (nested->Valid()) r.stack.push_back(std::move(nested));
      continue;
    }
    r.yieldUpdate = updates_;
    r.yieldPass = pass_;
    const RoutineWait& wait = top.Wait();
    // The deadline is fixed at the yield: 0.5 seconds yielded at time 12 gives 12.5, tested in
    // later Update passes.
    if (auto* seconds = std::get_if<WaitForSeconds>(&wait)) r.until = Time::ScaledTime() + seconds->seconds;
    if (auto* real = std::get_if<WaitForSecondsRealtime>(&wait)) r.until = Time::UnscaledTime() + real->seconds;
    break;
  }
  // Cleared before Stop, which frees the coroutines and drops the entry only when the routine is
  // not running.
  r.running = false;
  if (r.stack.empty() || r.stopped) Stop(r);
}

}  // namespace Engine
