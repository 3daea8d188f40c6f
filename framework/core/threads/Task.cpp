/*
 * Holds the untemplated part of tasks: guarding callbacks, turning a stored error into text,
 * registering continuations and timing delays. A continuation is either stored for the moment the
 * task finishes or, if that has passed, sent straight to the main thread.
 */
#include "framework/core/threads/Task.h"

#include "engine/core/Diagnostics.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"

namespace Halvorn {
namespace detail {

void RunGuarded(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    Log::Error("Exception in a task's continuation:\n" + Engine::Diagnostics::CurrentExceptionText());
  }
}

std::string TaskStateBase::ErrorText() const {
  std::exception_ptr error = Exception();
  if (!error) return {};
  try {
    // The error is thrown again because the text is taken from the exception being handled, which
    // exists only inside a catch block.
    std::rethrow_exception(error);
  } catch (...) {
    return Engine::Diagnostics::CurrentExceptionText();
  }
}

void TaskStateBase::OnCompleted(Continuation continuation) {
  if (!continuation) return;
  // Passes a copy, so that the original is still there to be moved below when the task has already
  // finished.
  if (TryAddContinuation(continuation)) return;
  Utility::ThreadUtility::ExecuteOnMainThread(std::move(continuation));
}

// The test and the push share one lock with Finish, so a continuation is either in the list Finish
// takes or refused here; it cannot be lost in between.
bool TaskStateBase::TryAddContinuation(Continuation continuation) {
  std::lock_guard lock(mutex_);
  if (completed_) return false;
  continuations_.push_back(std::move(continuation));
  return true;
}

}  // namespace detail

void Tasks::WhenTimeRunsOut(float seconds, std::function<void()> callback) {
  const auto& host = Core::SceneBehaviourHost();
  if (!host) {
    Log::Warning("No scene host counts the time of a delay; it ends at once.");
    Utility::ThreadUtility::ExecuteOnMainThread(std::move(callback));
    return;
  }
  host->InvokeAfterRealtime(std::move(callback), seconds);
}

Task<> Tasks::Delay(float seconds) {
  auto source = std::make_shared<TaskCompletionSource<>>();
  // The callback shares ownership of the source, which keeps it alive after this function returns
  // until the time is up.
  WhenTimeRunsOut(seconds, [source] { source->TrySetResult(); });
  return source->GetTask();
}

}  // namespace Halvorn
