/*
 * Runs asynchronous steps from one loop, Drive, over a shared state. A step's answer only records
 * its result and calls Drive again: a loop already on the stack picks it up, otherwise that call
 * starts the loop anew. The decide handler then lets the sequence advance or end, and Finish
 * reports the outcome.
 */
#include "framework/core/services/StepSequence.h"

#include <cstdint>
#include <utility>

namespace Halvorn::Initialization {

struct StepSequence::State {
  // Raised by Start and Cancel, so that answers to an earlier sequence can be recognised and
  // dropped.
  std::uint64_t generation = 0;
  std::size_t count = 0;
  std::size_t index = 0;
  Step step;
  Decide decide;
  End end;
  bool running = false;
  bool waiting = false;
  bool answered = false;
  bool result = false;
  bool driving = false;
};

StepSequence::StepSequence() : state_(std::make_shared<State>()) {}

void StepSequence::Start(std::size_t count, Step step, Decide decide, End end) {
  State& s = *state_;
  ++s.generation;
  s.count = count;
  s.index = 0;
  s.step = std::move(step);
  s.decide = std::move(decide);
  s.end = std::move(end);
  s.running = true;
  s.waiting = false;
  s.answered = false;
  // Started from inside a step or handler: the loop already running picks the new sequence up.
  Drive(state_);
}

void StepSequence::Cancel() {
  State& s = *state_;
  ++s.generation;
  s.running = false;
  s.waiting = false;
  s.step = nullptr;
  s.decide = nullptr;
  s.end = nullptr;
}

bool StepSequence::Running() const { return state_->running; }
bool StepSequence::Waiting() const { return state_->running && state_->waiting && !state_->answered; }
std::size_t StepSequence::Index() const { return state_->index; }

void StepSequence::Finish(State& s, bool completed) {
  s.running = false;
  s.waiting = false;
  // Moved out, and the state cleared, before the call: the handler may call Start, and clearing
  // afterwards would erase the new sequence's handlers.
  End end = std::move(s.end);
  s.step = nullptr;
  s.decide = nullptr;
  s.end = nullptr;
  if (end) end(completed);
}

void StepSequence::Drive(std::shared_ptr<State> state) {  // by value: keeps the state alive
  State& s = *state;
  if (s.driving) return;
  s.driving = true;
  while (s.running) {
    const std::uint64_t generation = s.generation;
    if (s.waiting) {
      if (!s.answered) break;
      s.waiting = false;
      s.answered = false;
      const bool goOn = !s.decide || s.decide(s.index, s.result);
      // The handler called Start or Cancel, so the index no longer belongs to the answered step.
      if (s.generation != generation) continue;
      if (!goOn) {
        Finish(s, false);
        continue;
      }
      ++s.index;
      continue;
    }
    // A count of zero gets here at once, so the end handler runs with true inside Start.
    if (s.index >= s.count) {
      Finish(s, true);
      continue;
    }
    // Set before the call, since a step may answer during it and an answer is dropped unless the
    // state is waiting.
    s.waiting = true;
    s.answered = false;
    const std::size_t index = s.index;
    std::weak_ptr<State> weak = state;
    Step step = s.step;  // the step may replace the sequence while it runs
    step(index, [weak, generation, index](bool result) {
      auto locked = weak.lock();
      if (!locked) return;
      State& current = *locked;
      if (current.generation != generation || !current.running || !current.waiting || current.answered ||
          current.index != index)
        return;
      current.answered = true;
      current.result = result;
      Drive(locked);
    });
  }
  s.driving = false;
}

}  // namespace Halvorn::Initialization
