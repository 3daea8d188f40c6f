#pragma once
// The native Huawei Ads class on the desktop, over the house ads: getInstance() gives the object
// that loads each format from the house network (its latency and fill rate) and shows it through
// the network's presenter with the format's unit identifier as the placement; every answer is a
// callback message to the object the class names ("callbackObjectName"), sent in a later frame,
// as the native side sends them. A rewarded video watched to its end reports OnVideoFinished and
// OnVideoRewarded, one closed early OnVideoCancelled, then either OnVideoClosed. Registered while
// its owner lives; main thread.

#include <memory>
#include <string>

#include "engine/native/NativeObject.h"
#include "publisher/house/HouseAdClient.h"

namespace Tarnwick::HyperCasual::Desktop {

class DesktopHuaweiAds {
 public:
  static constexpr const char* CallbackObject = "HuaweiAdsCallbacks";

  explicit DesktopHuaweiAds(House::HouseAdClient::NetworkFactory makeNetwork);
  void Register();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace Tarnwick::HyperCasual::Desktop
