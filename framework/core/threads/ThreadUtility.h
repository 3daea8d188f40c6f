#pragma once
// Which thread is the main thread, a lock-free queue of work for it (drained by
// InvokeAwaitingCallbacks, once per frame by the scene host), and worker threads that log their
// start, result and failures. Static; ResetForTests returns it to the process-start state.

#include <exception>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>

namespace Halvorn::Utility {

// Thrown by a task to say it ended by cancellation rather than by failure.
class TaskCanceledError : public std::exception {
 public:
  const char* what() const noexcept override { return "Task was cancelled."; }
};

class ThreadUtility {
 public:
  using Callback = std::function<void()>;
  using AsyncMethod = std::function<std::future<void>()>;

  // Records the calling thread as the main thread. Until then no thread is the main thread.
  static void SetMainThreadId();
  static bool IsMainThread();

  // On the main thread runs `callback` before returning; elsewhere queues it for the next drain.
  // Safe from any thread; an empty callback is ignored.
  static void ExecuteOnMainThread(Callback callback);

  // Runs and clears the queue in queue order. Work queued while it runs waits for the next call.
  // A callback that throws is logged and the rest of the batch still runs.
  static void InvokeAwaitingCallbacks();

  // Starts a detached thread named `methodName` that runs `targetMethod`, logs its result and
  // then calls `callback` (if any) on that thread. Returns the new thread's id.
  static std::thread::id RunMethodInThread(std::string methodName, Callback targetMethod, Callback callback);
  // The same for a method that returns a task: the thread waits for it. A task that ends with
  // TaskCanceledError gives the result "Async task cancelled." and logs no error.
  static std::thread::id RunMethodInThreadAsync(std::string methodName, AsyncMethod targetMethod, Callback callback);

  // Forgets the main thread, drops queued work and the dispatched flag.
  static void ResetForTests();
};

}  // namespace Halvorn::Utility
