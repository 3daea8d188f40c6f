#pragma once
// The scene host service as the facade knows it (Core::SceneBehaviourHost()): the engine's
// per-frame and application callbacks as events for plain objects, delayed calls and resumable
// routines. Main thread only.

#include <cstdint>
#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/Routine.h"
#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Hostix {

// Names one delayed call; empty when nothing was scheduled. Each call gets its own, so a cancel
// reaches exactly the call it names, even among calls of the same function.
class DelayedCallHandle {
 public:
  DelayedCallHandle() = default;
  explicit DelayedCallHandle(std::uint64_t id) : id_(id) {}
  explicit operator bool() const { return id_ != 0; }
  std::uint64_t Id() const { return id_; }
  friend bool operator==(const DelayedCallHandle&, const DelayedCallHandle&) = default;

 private:
  std::uint64_t id_ = 0;
};

class ISceneBehaviourHostService : public virtual ICoreService, public Engine::EventSource<ISceneBehaviourHostService> {
 public:
  using Callback = std::function<void()>;
  // Told that the routine it was given with has ended.
  using RoutineCallback = std::function<void()>;

  // Once per frame, in the engine's per-frame pass; the main-thread queue is drained right after.
  Engine::Event<ISceneBehaviourHostService> FrameTick;
  // Once per frame, in the late pass after all per-frame work.
  Engine::Event<ISceneBehaviourHostService> LateFrameTick;
  Engine::Event<ISceneBehaviourHostService, bool> ApplicationPause;  // true: paused, false: resumed
  Engine::Event<ISceneBehaviourHostService, bool> ApplicationFocus;  // true: has focus
  Engine::Event<ISceneBehaviourHostService> ApplicationQuit;
  // The host component was disabled.
  Engine::Event<ISceneBehaviourHostService> Disable;

  // Calls `callback` in a later frame, never the one of the call, once the frame times since the
  // call add up to `time` seconds: unscaled time here, scaled game time (which stands still at
  // time scale 0) for InvokeAfter. A time of zero or less calls it in the next frame. A null
  // callback schedules nothing and gives an empty handle.
  virtual DelayedCallHandle InvokeAfterRealtime(Callback callback, float time) = 0;
  virtual DelayedCallHandle InvokeAfter(Callback callback, float time) = 0;
  // Cancels the pending call; a call that is not pending (run, cancelled, never scheduled) only
  // logs a warning.
  virtual void CancelInvokeAfter(const DelayedCallHandle& call) = 0;

  // Starts a routine on the host (see engine/scene/Routine.h); an empty handle once the host
  // object is gone. The handle names the routine for StopRoutine.
  virtual Engine::RoutineHandle StartRoutine(Engine::Routine routine) = 0;
  // The same, calling `callback` in the frame the routine ends; never when it is stopped. A null
  // callback is refused (a programming error) and starts nothing.
  virtual Engine::RoutineHandle StartRoutine(Engine::Routine routine, RoutineCallback callback) = 0;
  virtual void StopRoutine(const Engine::RoutineHandle& routine) = 0;
};

}  // namespace Halvorn::Hostix
