#pragma once
// A routine: a C++20 coroutine that a component runs a step at a time across frames. It starts at
// once, in the frame it is started, and runs to its first co_yield; what it yields says when it
// goes on:
//
//   Engine::Routine Blink(Lamp& lamp) {
//     for (;;) {
//       lamp.Toggle();
//       co_yield Engine::WaitForSeconds{0.5f};   // game time; WaitForSecondsRealtime for unscaled
//     }
//   }
//   lamp.StartRoutine(Blink(lamp));
//
//   co_yield nullptr / NextFrame{}     after the next frame's Update
//   co_yield EndOfFrame{}              at the end of this frame, after the render phase (objects
//                                      destroyed before rendering are gone by then)
//   co_yield NextFixedStep{}           after the next fixed step's FixedUpdate
//   co_yield WaitForSeconds{s}         after Update once s seconds of game time have passed
//   co_yield WaitForSecondsRealtime{s} the same in unscaled time
//   co_yield WaitUntil{condition}      after Update, in the first later frame the condition holds
//   co_yield OtherRoutine()            runs the other routine to its end, then goes on at once
//
// A routine stops when it returns, when it is stopped, when its component is destroyed or when its
// object stops being active (disabling the component alone does not stop it). An exception
// escaping it is reported and stops it.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace Engine {

struct NextFrame {};
struct EndOfFrame {};
struct NextFixedStep {};
struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForSecondsRealtime {
  float seconds = 0;
};
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine;

using RoutineWait =
    std::variant<NextFrame, EndOfFrame, NextFixedStep, WaitForSeconds, WaitForSecondsRealtime, WaitUntil>;

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::unique_ptr<Routine> nested;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) { return Wait(NextFrame{}); }
    std::suspend_always yield_value(NextFrame w) { return Wait(w); }
    std::suspend_always yield_value(EndOfFrame w) { return Wait(w); }
    std::suspend_always yield_value(NextFixedStep w) { return Wait(w); }
    std::suspend_always yield_value(WaitForSeconds w) { return Wait(w); }
    std::suspend_always yield_value(WaitForSecondsRealtime w) { return Wait(w); }
    std::suspend_always yield_value(WaitUntil w) { return Wait(std::move(w)); }
    std::suspend_always yield_value(Routine&& inner) {
      nested = std::make_unique<Routine>(std::move(inner));
      return {};
    }

   private:
    std::suspend_always Wait(RoutineWait w) {
      wait = std::move(w);
      return {};
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }

  // Runs to the next co_yield or the end; false once it has ended. An escaping exception is
  // rethrown here.
  bool Resume() {
    if (Done()) return false;
    handle_.resume();
    if (auto error = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(error);
    return !handle_.done();
  }
  const RoutineWait& Wait() const { return handle_.promise().wait; }
  // The routine it yielded to wait for, taken over by the caller; null when it yielded a wait.
  std::unique_ptr<Routine> TakeNested() { return std::move(handle_.promise().nested); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  std::coroutine_handle<promise_type> handle_;
};

namespace detail {
struct RunningRoutine;
}

// Weak reference to a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RunningRoutine> running) : running_(std::move(running)) {}
  bool IsRunning() const;
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
    return !a.running_.owner_before(b.running_) && !b.running_.owner_before(a.running_);
  }

 private:
  friend class RoutineScheduler;
  std::weak_ptr<detail::RunningRoutine> running_;
};

}  // namespace Engine
