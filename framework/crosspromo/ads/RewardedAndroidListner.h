#pragma once
// The listener a rewarded show hands the native rewarded view. The view calls its one method
// OnAdEventReceived(adId, eventId, data) on a thread of its own; the call is posted to the main
// thread, where it is written to the engine console and handed to the rewarded controller's
// HandleAdEvent, so the live-ad table and the ad's events change on the main thread only. The
// listener reaches nothing once its owner drops it.

#include <memory>
#include <string>

#include "engine/native/NativeListener.h"
#include "engine/native/NativeReceiver.h"

namespace Halvorn::CrossPromo {

class RewardedAndroidListner {
 public:
  RewardedAndroidListner();

  // What the native call takes.
  const std::shared_ptr<Engine::NativeListener>& Listener() const { return listener_; }

  static void OnAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data);

 private:
  std::shared_ptr<Engine::NativeReceiver> receiver_;
  std::shared_ptr<Engine::NativeListener> listener_;
};

}  // namespace Halvorn::CrossPromo
