#pragma once
// Runs steps strictly one after another; each step reports its end through a callback that may
// come during the step's own call or frames later. A loop drives the steps, not recursion, so
// steps that answer at once do not deepen the stack. A new Start, also from inside a step or a
// handler, replaces the running sequence; late or repeated answers are ignored. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>

namespace Halvorn::Initialization {

class StepSequence {
 public:
  using Done = std::function<void(bool result)>;
  using Step = std::function<void(std::size_t index, Done done)>;
  // Called with each answer: true goes on with the next step, false ends the sequence.
  using Decide = std::function<bool(std::size_t index, bool result)>;
  // Called when the sequence ends: true when every step ran and was accepted.
  using End = std::function<void(bool completed)>;

  StepSequence();

  void Start(std::size_t count, Step step, Decide decide, End end);
  // Forgets the running sequence without calling its end.
  void Cancel();

  bool Running() const;
  // A step was called and has not answered yet.
  bool Waiting() const;
  std::size_t Index() const;

 private:
  struct State;
  static void Drive(std::shared_ptr<State> state);
  static void Finish(State& state, bool completed);

  std::shared_ptr<State> state_;
};

}  // namespace Halvorn::Initialization
