#pragma once
// The one registered controller of a format, process-wide, for the native side's by-name reports:
// set when the controller starts, cleared when it stops. Main thread.

#include <memory>

namespace Halvorn::CrossPromo {

template <class TController>
class RegisteredController {
 public:
  static void Set(const std::shared_ptr<TController>& controller) { registered_ = controller; }
  // Clears the registration when it is still `controller`'s.
  static void Clear(const TController* controller) {
    if (registered_.lock().get() == controller) registered_.reset();
  }
  static std::shared_ptr<TController> Get() { return registered_.lock(); }

 private:
  static inline std::weak_ptr<TController> registered_;
};

}  // namespace Halvorn::CrossPromo
