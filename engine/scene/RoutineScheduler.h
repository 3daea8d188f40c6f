#pragma once
// Runs the routines components start (see Routine.h): resumes each when what it waits for has
// come, at the points of the frame the scene system calls. Owned by the Lifecycle.

#include <memory>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace Engine {

class Component;

namespace detail {
struct RunningRoutine {
  Handle<Component> owner;
  const Component* ownerAddress = nullptr;
  std::vector<std::unique_ptr<Routine>> stack;  // the started routine first, the innermost last
  long long yieldUpdate = 0;                    // update phases begun when it yielded
  long long yieldPass = 0;
  double until = 0;
  bool running = false;
  bool stopped = false;
};
}  // namespace detail

class RoutineScheduler {
 public:
  // Runs the routine to its first wait; an empty handle (reported) when the owner's object is not
  // active or the routine is empty.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Component& owner);
  std::size_t RunningCount() const;

  // The points of a frame at which waiting routines go on.
  void AfterFixedStep() { Pass(Point::FixedStep); }
  void AfterUpdate() { Pass(Point::Update); }
  void AtEndOfFrame() { Pass(Point::EndOfFrame); }
  // Called as each frame's update phase begins: routines that yielded before it go on after it.
  void UpdateBegins() { ++updates_; }

 private:
  enum class Point { FixedStep, Update, EndOfFrame };

  void Pass(Point point);
  bool Due(detail::RunningRoutine& r, Point point);
  void Step(detail::RunningRoutine& r);
  void Stop(detail::RunningRoutine& r);

  std::vector<std::shared_ptr<detail::RunningRoutine>> running_;
  long long updates_ = 0;
  long long pass_ = 0;
  int passing_ = 0;
};

}  // namespace Engine
