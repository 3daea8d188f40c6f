#pragma once
// Runs routines: Start runs a routine's first step at once, Tick resumes every running routine
// once (a routine started in the current frame waits for the next one). A routine that yields
// another runs that one first, starting in the same frame, and goes on in the frame it ends. A
// routine whose body throws is logged and stopped together with the routines waiting on it.
// Main thread only; routines may start and stop routines while they run.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/hostix/Routine.h"

namespace Halvorn::Hostix {

// The runner's handle of a started routine: null when nothing was started; reads as not running
// once the routine has ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit operator bool() const { return running_ != nullptr; }
  bool IsRunning() const { return running_ && *running_; }

 private:
  friend class RoutineRunner;
  explicit RoutineHandle(std::shared_ptr<const bool> running) : running_(std::move(running)) {}
  std::shared_ptr<const bool> running_;
};

class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Null for a null routine.
  RoutineHandle Start(Routine routine);
  // Stops the running chain that holds `routine`, at any depth; its remaining steps never run.
  // False when it was not running here.
  bool Stop(const Routine& routine);
  void StopAll();
  void Tick();

  std::size_t RunningCount() const;

 private:
  struct Chain {
    std::vector<Routine> stack;  // the started routine first, the innermost nested one last
    std::shared_ptr<bool> running = std::make_shared<bool>(true);
    std::int64_t startFrame = 0;
    bool Holds(const Routine& routine) const;
  };
  using ChainPtr = std::shared_ptr<Chain>;

  // Resumes the innermost routine until the chain waits for a frame or ends.
  void Advance(const ChainPtr& chain);
  void End(Chain& chain);

  std::vector<ChainPtr> chains_;
};

}  // namespace Halvorn::Hostix
