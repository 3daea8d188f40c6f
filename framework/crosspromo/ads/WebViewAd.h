#pragma once
// What the banner, interstitial and rewarded ads share: the native web-view classes draw them, so
// each carries a new identifier that names it to the native side, the local paths of its host page
// and content creative, and the record of the promoted app. Show hands the native view the content
// description; the native side's reports come back through the format's controller. An ad
// reports at most one impression, at its first successful shown report, which also moves its
// placement queue on. A disposed ad refuses Show with the disposed error. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/threads/Task.h"
#include "framework/crosspromo/ads/AdUnit.h"
#include "framework/crosspromo/ads/DisplayedAdInfo.h"
#include "framework/crosspromo/ads/IAd.h"

namespace Halvorn::CrossPromo {

class WebViewAd : public IAd {
 public:
  struct Creatives {
    std::string identifier;
    std::string localHostAssetUrl;
    std::string localContentAssetUrl;
    DisplayedAdInfo info;
  };

  WebViewAd(AdUnit adUnit, Creatives creatives);

  const std::string& Identifier() const { return creatives_.identifier; }
  const std::string& LocalHostAssetUrl() const { return creatives_.localHostAssetUrl; }
  const std::string& LocalContentAssetUrl() const { return creatives_.localContentAssetUrl; }
  const DisplayedAdInfo& CurrentlyDisplayedAdInfo() const { return creatives_.info; }
  bool IsDestroyed() const { return isDestroyed_; }

  void Show() override;
  // Runs the click targets, then raises Clicked; a failure is logged, never passed on.
  void Click() override;
  void Impress() override;

  // The native side's shown report: the impression and Shown, or ShowFailed.
  void OnExecuted(bool success);

  // Called with the identifier when the caller disposes the ad before it was ever shown: no
  // native report will come for it, so its controller forgets it then.
  void SetForgetUnshown(std::function<void(const std::string&)> forget) { forgetUnshown_ = std::move(forget); }

 protected:
  // "banner", "interstitial", "rewarded", as the log lines name the format.
  virtual const char* FormatName() const = 0;
  virtual void NativeShow(const std::string& contentJson) = 0;
  void MarkDisposed() { isDestroyed_ = true; }
  // The caller's disposal: marks it, and an ad never shown is forgotten by its controller.
  void Dispose();
  // Whether Show ever reached the native side.
  bool WasShown() const { return showCalled_; }
  // False, after raising the disposed error, once the ad is disposed.
  bool Usable() const;

 private:
  Task<> ClickFlow();

  AdUnit adUnit_;
  Creatives creatives_;
  bool isDestroyed_ = false;
  bool impressionTracked_ = false;
  bool showCalled_ = false;
  std::function<void(const std::string&)> forgetUnshown_;
  std::vector<Task<>> clicks_;  // running click flows, kept to their end
};

}  // namespace Halvorn::CrossPromo
