/*
 * Turns named callbacks into handler calls: each callback method passes its own name and the
 * message to Forward of the base class, for the handler set under that name. The methods hold no
 * state and make no decisions; what a callback means for loading, showing and rewards is decided
 * by the handlers the ads service sets when it attaches this object.
 */
#pragma once
// The object the native Huawei Ads class calls back: each callback, a message with one text, goes
// to the handler the ads service set for it. The service also runs its load delays on it.

#include <string>

#include "publisher/firebase/NativeMessageProxy.h"

namespace Tarnwick::HyperCasual {

// The text given to Forward must match the method's name and the key in the service's
// SetCallbacks. The compiler checks none of these strings, so a rename has to change all of them
// together.
class HuaweiAdsComponent final : public NativeMessageProxy {
 public:
  void OnInterstitialLoadSucceeded(const std::string& message) { Forward("OnInterstitialLoadSucceeded", message); }
  void OnInterstitialLoadFailed(const std::string& message) { Forward("OnInterstitialLoadFailed", message); }
  void OnInterstitialOpened(const std::string& message) { Forward("OnInterstitialOpened", message); }
  void OnInterstitialClicked(const std::string& message) { Forward("OnInterstitialClicked", message); }
  void OnInterstitialClosed(const std::string& message) { Forward("OnInterstitialClosed", message); }
  void OnInterstitialFailed(const std::string& message) { Forward("OnInterstitialFailed", message); }
  void OnVideoLoadSucceeded(const std::string& message) { Forward("OnVideoLoadSucceeded", message); }
  void OnVideoLoadFailed(const std::string& message) { Forward("OnVideoLoadFailed", message); }
  void OnVideoOpened(const std::string& message) { Forward("OnVideoOpened", message); }
  void OnVideoClicked(const std::string& message) { Forward("OnVideoClicked", message); }
  void OnVideoClosed(const std::string& message) { Forward("OnVideoClosed", message); }
  // Not the sign of a reward: the service's handler for it does nothing beyond a log line, and the
  // outcome comes from the rewarded, cancelled or failed callback.
  void OnVideoFinished(const std::string& message) { Forward("OnVideoFinished", message); }
  void OnVideoCancelled(const std::string& message) { Forward("OnVideoCancelled", message); }
  void OnVideoRewarded(const std::string& message) { Forward("OnVideoRewarded", message); }
  void OnVideoFailed(const std::string& message) { Forward("OnVideoFailed", message); }
  void OnBannerLoadSucceeded(const std::string& message) { Forward("OnBannerLoadSucceeded", message); }
  void OnBannerLoadFailed(const std::string& message) { Forward("OnBannerLoadFailed", message); }
  void OnBannerOpened(const std::string& message) { Forward("OnBannerOpened", message); }
  void OnBannerClicked(const std::string& message) { Forward("OnBannerClicked", message); }
  void OnBannerClosed(const std::string& message) { Forward("OnBannerClosed", message); }
  void OnBannerFailed(const std::string& message) { Forward("OnBannerFailed", message); }

  static void RegisterTypes();
};

}  // namespace Tarnwick::HyperCasual
