#pragma once
// The awaited flows' one task type: a result (or an error) that arrives later and is handed on on
// the main thread.
//
//   Task<int> Twice(Task<int> later) { co_return 2 * co_await later; }
//
// A function returning Task<T> is a coroutine that starts at once, in the caller's frame, and runs
// to its first wait. Each co_await of an unfinished task goes on on the main thread once that task
// has finished, through the framework's main-thread queue (at once when it finishes on the main
// thread), so a result delivered by a worker never runs the waiting code on the worker. An
// exception escaping the coroutine finishes its task with that error; co_await of a failed task
// rethrows it, and Error() gives its text.
//
// Ownership runs from the holders down: the coroutine's frame belongs to its task, so a flow that
// nobody holds any more (waiting for an answer that never comes) is destroyed with its last
// holder instead of being kept alive by what it waits for. Whoever starts a flow that must run to
// its end keeps its task. TaskCompletionSource gives a task that some other code finishes (a
// callback, a native answer); it has no frame and dropping it only drops the result.
//
// Delays and time-outs run on the scene host's unscaled clock (see Tasks below).
//
// GCC 12 miscompiles a co_await inside an if condition (`if (co_await t)`): the frame's state is
// overwritten. Await into a named variable first and test that.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/threads/ThreadUtility.h"

namespace Halvorn {

namespace detail {

// Runs `body`; an exception escaping it is logged as an error, never passed on.
void RunGuarded(const std::function<void()>& body);

// What a task shares between its holders, its frame and whoever finishes it. Finishing and
// waiting may happen on different threads.
class TaskStateBase {
 public:
  using Continuation = std::function<void()>;

  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  virtual ~TaskStateBase() {
    if (frame_) frame_.destroy();
  }

  bool IsCompleted() const {
    std::lock_guard lock(mutex_);
    return completed_;
  }
  bool IsFaulted() const {
    std::lock_guard lock(mutex_);
    return completed_ && error_ != nullptr;
  }
  std::exception_ptr Exception() const {
    std::lock_guard lock(mutex_);
    return error_;
  }
  // The failure's text; empty while running or after success.
  std::string ErrorText() const;

  // Runs `continuation` on the main thread once finished (at once on the main thread when it
  // already is). Continuations run in the order they were added.
  void OnCompleted(Continuation continuation);
  // Adds `continuation` unless already finished (then false, and nothing is kept).
  bool TryAddContinuation(Continuation continuation);

  // The frame this state owns; destroyed with the state unless it finished first.
  void AdoptFrame(std::coroutine_handle<> frame) { frame_ = frame; }
  void ReleaseFrame() { frame_ = {}; }

 protected:
  // Under the lock, by the typed state: stores the result, then hands the continuations out.
  template <class Store>
  bool Finish(Store&& store) {
    std::vector<Continuation> continuations;
    {
      std::lock_guard lock(mutex_);
      if (completed_) return false;
      store();
      completed_ = true;
      continuations.swap(continuations_);
    }
    for (auto& continuation : continuations) Utility::ThreadUtility::ExecuteOnMainThread(std::move(continuation));
    return true;
  }
  bool FinishWithError(std::exception_ptr error) {
    return Finish([&] { error_ = std::move(error); });
  }

  mutable std::mutex mutex_;
  bool completed_ = false;
  std::exception_ptr error_;

 private:
  std::vector<Continuation> continuations_;
  std::coroutine_handle<> frame_;
};

template <class T>
class TaskState final : public TaskStateBase {
 public:
  bool SetResult(T value) {
    return Finish([&] { value_.emplace(std::move(value)); });
  }
  bool SetException(std::exception_ptr error) { return FinishWithError(std::move(error)); }
  // The value; rethrows the error of a failed task. Call only once finished.
  const T& Value() const {
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }

 private:
  std::optional<T> value_;
};

template <>
class TaskState<void> final : public TaskStateBase {
 public:
  bool SetResult() {
    return Finish([] {});
  }
  bool SetException(std::exception_ptr error) { return FinishWithError(std::move(error)); }
  void Value() const {
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
  }
};

}  // namespace detail

template <class T = void>
class Task;

template <class T = void>
class TaskCompletionSource;

namespace detail {

// The promise reaches its state weakly, so that a suspended frame does not keep its own task
// alive; while the frame runs, `running` holds it.
template <class T>
struct TaskPromiseBase {
  std::weak_ptr<TaskState<T>> self;
  std::shared_ptr<TaskState<T>> running;

  std::suspend_never initial_suspend() noexcept { return {}; }
  // The result is in; the frame gives up its ownership and destroys itself.
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> frame) noexcept {
      std::shared_ptr<TaskState<T>> keep = std::move(frame.promise().running);
      if (keep) keep->ReleaseFrame();
      frame.destroy();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { running->SetException(std::current_exception()); }

 protected:
  Task<T> Start(std::coroutine_handle<> frame);
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  Task<T> get_return_object() { return this->Start(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
  template <class U>
  requires std::is_convertible_v<U&&, T>
  void return_value(U&& value) { this->running->SetResult(T(std::forward<U>(value))); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  Task<void> get_return_object();
  void return_void() { running->SetResult(); }
};

// co_await of a task: goes on on the main thread once it has finished, with the result or the
// rethrown error. The waiting frame is reached weakly: a frame destroyed meanwhile is not resumed.
template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> awaited;

  bool await_ready() const { return awaited->IsCompleted(); }
  template <class Promise>
  bool await_suspend(std::coroutine_handle<Promise> waiting) {
    auto owner = waiting.promise().self;
    const bool suspended = awaited->TryAddContinuation([owner, waiting] {
      // Held while it runs, so that the frame cannot be destroyed under its own feet.
      if (auto alive = owner.lock()) {
        waiting.promise().running = std::move(alive);
        waiting.resume();
      }
    });
    if (!suspended) return false;
    // Last: letting go may destroy this very frame when nobody else holds its task.
    auto letGo = std::move(waiting.promise().running);
    return true;
  }
  decltype(auto) await_resume() const { return awaited->Value(); }
};

}  // namespace detail

template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using State = detail::TaskState<T>;

  // A task that never finishes and holds nothing; mostly a placeholder to assign to.
  Task() : state_(std::make_shared<State>()) {}

  template <class U>
  requires(!std::is_void_v<T> && std::is_convertible_v<U&&, T>) static Task FromResult(U&& value) {
    Task task;
    task.state_->SetResult(T(std::forward<U>(value)));
    return task;
  }
  static Task Completed() requires std::is_void_v<T> {
    Task task;
    task.state_->SetResult();
    return task;
  }
  static Task FromException(std::exception_ptr error) {
    Task task;
    task.state_->SetException(std::move(error));
    return task;
  }

  bool IsCompleted() const { return state_->IsCompleted(); }
  bool IsFaulted() const { return state_->IsFaulted(); }
  bool IsCompletedSuccessfully() const { return IsCompleted() && !IsFaulted(); }
  std::string Error() const { return state_->ErrorText(); }
  std::exception_ptr Exception() const { return state_->Exception(); }
  // The result of a finished task; rethrows its error.
  decltype(auto) Result() const { return state_->Value(); }

  // Calls `callback` with this task on the main thread once it has finished, unless every holder
  // of the task let go before. An exception escaping it is logged.
  void ContinueWith(std::function<void(const Task&)> callback) const {
    if (!callback) return;
    state_->OnCompleted([weak = std::weak_ptr<State>(state_), callback = std::move(callback)] {
      if (auto state = weak.lock()) detail::RunGuarded([&] { callback(Task(std::move(state))); });
    });
  }

  detail::TaskAwaiter<T> operator co_await() const { return {state_}; }

 private:
  friend struct detail::TaskPromise<T>;
  friend class TaskCompletionSource<T>;
  friend struct detail::TaskPromiseBase<T>;
  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

// A task that other code finishes. The first Set... wins; later ones give false.
template <class T>
class TaskCompletionSource {
 public:
  Task<T> GetTask() const { return Task<T>(state_); }
  bool IsCompleted() const { return state_->IsCompleted(); }
  // Held while the waiters run, which may drop this source.
  template <class... A>
  bool TrySetResult(A&&... value) {
    auto state = state_;
    return state->SetResult(std::forward<A>(value)...);
  }
  bool TrySetException(std::exception_ptr error) {
    auto state = state_;
    return state->SetException(std::move(error));
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_ = std::make_shared<detail::TaskState<T>>();
};

namespace detail {

template <class T>
Task<T> TaskPromiseBase<T>::Start(std::coroutine_handle<> frame) {
  auto state = std::make_shared<TaskState<T>>();
  state->AdoptFrame(frame);
  self = state;
  running = state;
  return Task<T>(std::move(state));
}

inline Task<void> TaskPromise<void>::get_return_object() {
  return Start(std::coroutine_handle<TaskPromise>::from_promise(*this));
}

}  // namespace detail

class Tasks {
 public:
  // Finishes after `seconds` of unscaled time, counted in frames by the scene host; in the next
  // frame for zero or less. Without a scene host it finishes at once, with a warning, since
  // nothing would ever count the time.
  static Task<> Delay(float seconds);

  // True once `task` has finished (either way) within `seconds` of unscaled time, false when the
  // time ran out first. The task itself goes on either way.
  template <class T>
  static Task<bool> FinishesWithin(const Task<T>& task, float seconds) {
    auto source = std::make_shared<TaskCompletionSource<bool>>();
    task.ContinueWith([source](const Task<T>&) { source->TrySetResult(true); });
    if (!source->IsCompleted()) WhenTimeRunsOut(seconds, [source] { source->TrySetResult(false); });
    return source->GetTask();
  }

 private:
  static void WhenTimeRunsOut(float seconds, std::function<void()> callback);
};

}  // namespace Halvorn
