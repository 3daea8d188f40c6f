/*
 * Brings callbacks to the main thread and runs methods on worker threads. A callback given on the
 * main thread runs at once; from another thread it goes into a shared queue, which
 * InvokeAwaitingCallbacks empties on whichever thread calls it. SetMainThreadId has to come first,
 * since until then no thread counts as the main one and every callback is queued. Workers are
 * detached, and their results and failures go to the log.
 */
#include "framework/core/threads/ThreadUtility.h"

#include <pthread.h>

#include <atomic>
#include <utility>

#include "engine/core/Diagnostics.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Utility {
namespace {

// The queue is a lock-free stack of nodes: producers push with compare-and-exchange, the
// dispatcher takes the whole stack with one exchange and reverses it into queue order. Nodes are
// never popped one by one, so the stack has no ABA hazard.
struct Node {
  ThreadUtility::Callback callback;
  Node* next = nullptr;
};

// A default id means that no main thread has been recorded yet.
std::atomic<std::thread::id> mainThreadId{};
// Serves only the warning in ExecuteOnMainThread; it does not hold back any callback.
std::atomic<bool> wasDispatched{false};
// Points at the newest node. The queue owns its nodes until TakeInQueueOrder hands them to its
// caller, who must delete them.
std::atomic<Node*> awaitingCallbacks{nullptr};

constexpr std::string_view kNeverDispatchedWarning =
    "The main thread dispatcher method was never called. Make sure that the method "
    "ThreadUtility.InvokeAwaitingCallbacks is invoked, or that SceneBehaviourHost service is "
    "installed for Hostix.";

// Pushing 1, 2 and 3 leaves the stack 3, 2, 1; moving each node to the front of a new list gives
// 1, 2, 3 again.
Node* TakeInQueueOrder() {
  // After the exchange no other thread can reach these nodes. Its acquire side pairs with the
  // release in the push, so the callbacks are seen fully built.
  Node* stack = awaitingCallbacks.exchange(nullptr, std::memory_order_acq_rel);
  Node* ordered = nullptr;
  while (stack) {
    Node* next = stack->next;
    stack->next = ordered;
    ordered = stack;
    stack = next;
  }
  return ordered;
}

void NameCurrentThread(const std::string& name) {
  // The kernel keeps at most 15 characters of a thread name.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

// Runs `body` as a worker method: logs the start, the failure if any and the result, then calls
// `callback`. Nothing escapes the thread.
void RunWorker(const std::string& name, const std::function<std::string()>& body,
               const ThreadUtility::Callback& callback) {
  NameCurrentThread(name);
  Log::Info("[Thread / " + name + "] Started");
  std::string result;
  try {
    result = body();
  } catch (...) {
    Log::Error("Exception while executing thread:\n" + Engine::Diagnostics::CurrentExceptionText());
    // A failure does not end the worker early: the result is still logged and the callback still
    // runs, without being told of the failure.
    result = "Unexpected error";
  }
  Log::Info("[Thread / " + name + "] Result: " + result);
  if (!callback) return;
  try {
    // Runs on the worker thread; a callback that needs the main thread has to go through
    // ExecuteOnMainThread itself.
    callback();
  } catch (...) {
    Log::Error("Exception in the callback of thread " + name + ":\n" + Engine::Diagnostics::CurrentExceptionText());
  }
}

// hasMethod is passed separately because body wraps the target and is never empty itself. Without
// a method the new thread logs an error and ends, and the callback is not called.
std::thread::id StartWorker(std::string name, bool hasMethod, std::function<std::string()> body,
                            ThreadUtility::Callback callback) {
  std::thread thread([name = std::move(name), hasMethod, body = std::move(body), callback = std::move(callback)] {
    if (!hasMethod) {
      Log::Error("Target method passed to the thread is null");
      return;
    }
    RunWorker(name, body, callback);
  });
  // Has to be read before detach, after which the thread object gives only the default id.
  const std::thread::id id = thread.get_id();
  // Destroying a std::thread that is still joinable would terminate the program. Once detached,
  // the worker cannot be joined, so the callback is the way to learn of its end.
  thread.detach();
  return id;
}

}  // namespace

void ThreadUtility::SetMainThreadId() { mainThreadId.store(std::this_thread::get_id(), std::memory_order_release); }

bool ThreadUtility::IsMainThread() {
  const std::thread::id recorded = mainThreadId.load(std::memory_order_acquire);
  // The first test keeps the answer false as long as no main thread has been recorded.
  return recorded != std::thread::id{} && recorded == std::this_thread::get_id();
}

void ThreadUtility::ExecuteOnMainThread(Callback callback) {
  if (!callback) return;
  if (IsMainThread()) {
    if (!wasDispatched.load(std::memory_order_acquire)) Log::Warning(kNeverDispatchedWarning);
    // Runs ahead of callbacks still waiting in the queue, and its exception reaches the caller,
    // whereas one from a queued callback is only logged.
    callback();
    return;
  }
  auto* node = new Node{std::move(callback), awaitingCallbacks.load(std::memory_order_relaxed)};
  // On failure the exchange writes the current head into node->next, so the empty body simply
  // tries again with the fresh value. The release order publishes the node's contents together
  // with its address.
  while (!awaitingCallbacks.compare_exchange_weak(node->next, node, std::memory_order_release,
                                                  std::memory_order_relaxed)) {
  }
}

void ThreadUtility::InvokeAwaitingCallbacks() {
  wasDispatched.store(true, std::memory_order_release);
  // Takes only what is queued now; a callback that another thread adds while these run waits for
  // the next call.
  Node* node = TakeInQueueOrder();
  while (node) {
    // The guard is around each callback, so that one failure does not keep the later ones from
    // running.
    try {
      node->callback();
    } catch (...) {
      Log::Error("Exception in a callback queued for the main thread:\n" + Engine::Diagnostics::CurrentExceptionText());
    }
    // Read before the delete, since the link goes away with the node.
    Node* next = node->next;
    delete node;
    node = next;
  }
}

std::thread::id ThreadUtility::RunMethodInThread(std::string methodName, Callback targetMethod, Callback callback) {
  // Has to be tested before the target is moved into body, which leaves it unspecified.
  const bool hasMethod = static_cast<bool>(targetMethod);
  auto body = [targetMethod = std::move(targetMethod)]() -> std::string {
    targetMethod();
    return "Success";
  };
  return StartWorker(std::move(methodName), hasMethod, std::move(body), std::move(callback));
}

std::thread::id ThreadUtility::RunMethodInThreadAsync(std::string methodName, AsyncMethod targetMethod,
                                                      Callback callback) {
  const bool hasMethod = static_cast<bool>(targetMethod);
  auto body = [targetMethod = std::move(targetMethod)]() -> std::string {
    std::future<void> task = targetMethod();
    try {
      // The worker blocks here until the task ends. An invalid future has nothing to wait for and
      // counts as success. A cancelled task is reported as a result, while other exceptions pass
      // on to RunWorker and are logged as errors.
      if (task.valid()) task.get();
    } catch (const TaskCanceledError&) {
      return "Async task cancelled.";
    }
    return "Success";
  };
  return StartWorker(std::move(methodName), hasMethod, std::move(body), std::move(callback));
}

// Drops the queued callbacks without running them and forgets the main thread, so SetMainThreadId
// is needed again afterwards.
void ThreadUtility::ResetForTests() {
  mainThreadId.store(std::thread::id{}, std::memory_order_release);
  wasDispatched.store(false, std::memory_order_release);
  Node* node = TakeInQueueOrder();
  while (node) {
    Node* next = node->next;
    delete node;
    node = next;
  }
}

}  // namespace Halvorn::Utility
