/*
 * Keeps each started routine as a chain: a stack whose last entry is the one to resume. Start and
 * Tick both use Advance, which pushes nested routines and pops finished ones until one waits for
 * the next frame or the stack is empty. The shared running flag is what handles read and what
 * tells a loop in progress that its chain was stopped.
 */
#include "framework/core/hostix/RoutineRunner.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "framework/core/Log.h"

namespace Halvorn::Hostix {

bool RoutineRunner::Chain::Holds(const Routine& routine) const {
  return std::find(stack.begin(), stack.end(), routine) != stack.end();
}

RoutineRunner::~RoutineRunner() {
  for (const ChainPtr& chain : chains_) *chain->running = false;
}

RoutineHandle RoutineRunner::Start(Routine routine) {
  if (!routine) return {};
  auto chain = std::make_shared<Chain>();
  chain->stack.push_back(std::move(routine));
  chain->startFrame = Engine::Time::FrameCount();
  // Listed before its first step, so the body can already find and stop itself.
  chains_.push_back(chain);
  RoutineHandle handle(chain->running);
  Advance(chain);
  return handle;
}

void RoutineRunner::Advance(const ChainPtr& chain) {
  while (*chain->running && !chain->stack.empty()) {
    // A copy: the body may stop its own chain, which empties the stack.
    Routine current = chain->stack.back();
    const Routine::Step step = current.Resume();
    // A stop during the resumption has already taken the chain off the list, so nothing is left to
    // do.
    if (!*chain->running) return;
    switch (step) {
      case Routine::Step::Yielded:
        return;
      case Routine::Step::Nested: {
        Routine nested = current.TakeNested();
        // A null or finished nested routine is skipped, and the outer one goes on at once.
        if (nested && !nested.Done()) chain->stack.push_back(std::move(nested));
        break;
      }
      case Routine::Step::Finished:
        chain->stack.pop_back();
        break;
      case Routine::Step::Failed:
        Log::Error("A routine failed and was stopped: " + current.FailureText());
        End(*chain);
        return;
    }
  }
  End(*chain);
}

// The caller must hold the chain by a shared pointer, since the erase drops the runner's own.
void RoutineRunner::End(Chain& chain) {
  *chain.running = false;
  chain.stack.clear();
  std::erase_if(chains_, [&](const ChainPtr& c) { return c.get() == &chain; });
}

bool RoutineRunner::Stop(const Routine& routine) {
  if (!routine) return false;
  auto it = std::find_if(chains_.begin(), chains_.end(), [&](const ChainPtr& c) { return c->Holds(routine); });
  if (it == chains_.end()) return false;
  // The caller of the running resumption, if any, still holds the chain, so the frame that may be
  // executing now is freed only after it has returned.
  *(*it)->running = false;
  chains_.erase(it);
  return true;
}

void RoutineRunner::StopAll() {
  for (const ChainPtr& chain : chains_) *chain->running = false;
  chains_.clear();
}

void RoutineRunner::Tick() {
  const std::int64_t frame = Engine::Time::FrameCount();
  // Bodies may change chains_ while they run, so the loop walks a copy; the flag skips chains
  // stopped earlier in this tick.
  const std::vector<ChainPtr> snapshot = chains_;
  for (const ChainPtr& chain : snapshot) {
    if (!*chain->running || chain->startFrame == frame) continue;
    Advance(chain);
  }
}

std::size_t RoutineRunner::RunningCount() const { return chains_.size(); }

}  // namespace Halvorn::Hostix
