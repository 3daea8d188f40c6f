/*
 * Drives a coroutine through a shared Frame that owns its handle. Resume runs the body to its next
 * suspension and reads the outcome from the promise, where the yields and the exception handler
 * left it.
 */
#include "framework/core/hostix/Routine.h"

#include <string>

namespace Halvorn::Hostix {

// The coroutine also suspends at its end, so it never frees itself and must be destroyed here.
Routine::Frame::~Frame() {
  if (handle) handle.destroy();
}

bool Routine::Done() const { return !frame_ || frame_->handle.done(); }

Routine::Step Routine::Resume() {
  if (Done() || frame_->running) return Step::Finished;
  promise_type& promise = frame_->handle.promise();
  promise.hasNested = false;
  // Held for the call: the body may drop the last outside copy of its own routine.
  const std::shared_ptr<Frame> keep = frame_;
  keep->running = true;
  keep->handle.resume();
  keep->running = false;
  // Tested before done(), because a failed body has reached its final suspension too and would
  // otherwise count as finished.
  if (promise.failure) return Step::Failed;
  if (keep->handle.done()) return Step::Finished;
  return promise.hasNested ? Step::Nested : Step::Yielded;
}

Routine Routine::TakeNested() {
  if (!frame_) return {};
  promise_type& promise = frame_->handle.promise();
  promise.hasNested = false;
  return Routine(std::move(promise.nested));
}

std::string Routine::FailureText() const {
  if (!frame_ || !frame_->handle.promise().failure) return {};
  try {
    std::rethrow_exception(frame_->handle.promise().failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace Halvorn::Hostix
