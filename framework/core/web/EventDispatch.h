#pragma once
// Delivers a request's events either at once on the raising thread or through the main-thread
// queue. A queued delivery whose owner has been destroyed meanwhile is dropped, so a request may
// be destroyed on the main thread while its events wait in the queue; a delivery on the raising
// thread tells whether its owner survived it, so a request may be destroyed by its own handler, or
// by the release of a handler that held it.

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Diagnostics.h"
#include "framework/core/threads/ThreadUtility.h"

namespace Halvorn::Web::detail {

class EventDispatch {
 public:
  EventDispatch() = default;
  EventDispatch(const EventDispatch&) = delete;
  EventDispatch& operator=(const EventDispatch&) = delete;

  // A delivery that throws is reported and goes no further. False when the owner was destroyed
  // by the delivery itself: the caller must then not touch the owner again.
  [[nodiscard]] bool Deliver(bool onMainThread, std::function<void()> delivery) const {
    if (!onMainThread) {
      const std::weak_ptr<const int> owner = alive_;
      RunGuarded(delivery);
      // What the delivery holds may be the last hold on the owner (a callback that keeps its
      // request): let go of it before asking whether the owner survived.
      delivery = nullptr;
      return !owner.expired();
    }
    Utility::ThreadUtility::ExecuteOnMainThread(
        [owner = std::weak_ptr<const int>(alive_), delivery = std::move(delivery)] {
          if (owner.lock()) RunGuarded(delivery);
        });
    return true;
  }

 private:
  static void RunGuarded(const std::function<void()>& delivery) {
    try {
      delivery();
    } catch (...) {
      Engine::Diagnostics::ReportCurrentException("web event delivery");
    }
  }

  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace Halvorn::Web::detail
