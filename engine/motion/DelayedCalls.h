#pragma once
// Calls that run once, a given time after they were asked for, on behalf of an owner object. The
// motion slot of the frame advances them (after Update, before LateUpdate): a call runs in the
// first advance at which its time has passed, never inside the call that asked for it, and calls
// asked for while calls run wait for the next advance.
//
// The owner is held weakly: a call whose owner has been destroyed is dropped without running.
// Deactivating or disabling the owner does not pause or drop its calls; they run on time (cancel
// them where that matters). Scaled calls count game time, unscaled ones real frame time, which
// runs on at time scale 0. Main thread only; Reset is for tests.

#include <cstddef>
#include <functional>
#include <memory>

namespace Engine {

class Object;

namespace detail {
struct PendingCall;
}

// Handle of one delayed call; an empty handle is never pending.
class DelayedCall {
 public:
  DelayedCall() = default;
  bool IsPending() const;
  void Cancel();

 private:
  friend class DelayedCalls;
  explicit DelayedCall(std::shared_ptr<detail::PendingCall> call) : call_(std::move(call)) {}
  std::shared_ptr<detail::PendingCall> call_;
};

class DelayedCalls {
 public:
  // `seconds` below 0 count as 0; a time that is not a finite number is refused (reported, naming
  // the owner) and the handle is empty.
  static DelayedCall After(const Object& owner, float seconds, std::function<void()> call, bool unscaled = false);
  // Cancels every pending call of `owner`; how many.
  static int CancelAll(const Object& owner);
  static bool HasPending(const Object& owner);
  static void Advance(float scaledDelta, float unscaledDelta);
  static std::size_t PendingCount();
  static void Reset();
};

}  // namespace Engine
