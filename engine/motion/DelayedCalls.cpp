/*
 * Keeps the waiting calls in one process-wide list, whose entries are shared with the handles
 * given to callers. After appends an entry, and Advance counts the entries down and runs those
 * that reach zero. A done flag ends an entry, whether it ran, was cancelled or lost its owner.
 * Finished entries stay listed until the end of an advance, so cancelling from inside a call does
 * not shift the list under the loop.
 */
#include "engine/motion/DelayedCalls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/scene/Handle.h"

namespace Engine {

namespace detail {
struct PendingCall {
  Handle<Object> owner;
  const Object* ownerAddress = nullptr;
  double remaining = 0;
  bool unscaled = false;
  bool done = false;
  std::function<void()> call;
};
}  // namespace detail

namespace {

struct CallList {
  std::vector<std::shared_ptr<detail::PendingCall>> calls;
  bool advancing = false;
};

CallList& List() {
  static CallList list;
  return list;
}

// An owner counts as gone as soon as its destruction is requested, even while the handle still
// resolves.
bool OwnerAlive(const detail::PendingCall& call) {
  const Object* owner = call.owner.Get();
  return owner && !owner->IsDestroyRequested();
}

}  // namespace

bool DelayedCall::IsPending() const { return call_ && !call_->done && OwnerAlive(*call_); }

void DelayedCall::Cancel() {
  if (call_) call_->done = true;
}

DelayedCall DelayedCalls::After(const Object& owner, float seconds, std::function<void()> call, bool unscaled) {
  if (!std::isfinite(seconds)) {
    Diagnostics::Error("Delayed call of '" + owner.Name() + "': its delay is not a finite number; not scheduled");
    return DelayedCall();
  }
  auto pending = std::make_shared<detail::PendingCall>();
  pending->owner = Handle<Object>(const_cast<Object*>(&owner));
  pending->ownerAddress = &owner;
  pending->remaining = seconds > 0 ? seconds : 0;
  pending->unscaled = unscaled;
  pending->call = std::move(call);
  List().calls.push_back(pending);
  return DelayedCall(std::move(pending));
}

int DelayedCalls::CancelAll(const Object& owner) {
  int cancelled = 0;
  for (auto& call : List().calls) {
    // The address alone could match a later object built in the same place, so the handle must
    // resolve to it as well.
    if (!call->done && call->ownerAddress == &owner && call->owner.Get() == &owner) {
      call->done = true;
      ++cancelled;
    }
  }
  return cancelled;
}

bool DelayedCalls::HasPending(const Object& owner) {
  return std::any_of(List().calls.begin(), List().calls.end(), [&owner](const auto& call) {
    return !call->done && call->owner.Get() == &owner && OwnerAlive(*call);
  });
}

void DelayedCalls::Advance(float scaledDelta, float unscaledDelta) {
  CallList& list = List();
  // A nested advance would count the same frame twice and erase entries under the outer loop's
  // index.
  if (list.advancing) {
    Diagnostics::Error("Delayed calls advanced again from inside one of them; ignored");
    return;
  }
  list.advancing = true;
  const double scaled = std::isfinite(scaledDelta) && scaledDelta > 0 ? scaledDelta : 0.0;
  const double unscaled = std::isfinite(unscaledDelta) && unscaledDelta > 0 ? unscaledDelta : 0.0;
  // Indexed, the count fixed: calls asked for from inside a call wait for the next advance.
  const std::size_t count = list.calls.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Points at the entry itself, not into the vector, so it stays good when a call schedules
    // another and the vector grows.
    detail::PendingCall* call = list.calls[i].get();
    if (call->done) continue;
    if (!OwnerAlive(*call)) {
      call->done = true;
      continue;
    }
    // A delay of 0.05 advanced by 0.02 leaves 0.03, then 0.01, then falls below zero and runs in
    // the third advance.
    call->remaining -= call->unscaled ? unscaled : scaled;
    if (call->remaining > 0) continue;
    // Set before the call runs, so a call that throws is not tried again.
    call->done = true;
    try {
      if (call->call) call->call();
    } catch (...) {
      Diagnostics::ReportCurrentException("a delayed call of '" + call->owner->Name() + "'");
    }
  }
  list.advancing = false;
  std::erase_if(list.calls, [](const auto& call) {
    if (!call->done) return false;
    // A handle may keep the entry alive after this, so the function is dropped here to release
    // what it captured.
    call->call = nullptr;
    return true;
  });
}

std::size_t DelayedCalls::PendingCount() {
  return static_cast<std::size_t>(std::count_if(List().calls.begin(), List().calls.end(),
                                                [](const auto& call) { return !call->done && OwnerAlive(*call); }));
}

void DelayedCalls::Reset() {
  List().calls.clear();
  List().advancing = false;
}

}  // namespace Engine
