#pragma once
// The web-view ad classes of a window run. A desktop has no web view, so each ad's content
// creative is drawn natively on the ad overlay: a banner's image in the banner strip, an
// interstitial's or rewarded ad's video full screen with a close button. A tap on the creative
// reports a click; closing reports hidden, for a rewarded ad with the reward only when its video
// was watched to the end; a creative that cannot be drawn reports a failed show.

#include "app/launch/WebViewForm.h"
#include "engine/ui/AdOverlay.h"

namespace App {

class DesktopWebViews final : public WebViewForm {
 public:
  DesktopWebViews();
  ~DesktopWebViews() override;

  // What is on show, for checks.
  const Engine::AdOverlay& Overlay() const { return overlay_; }

 private:
  void PresentBanner(const WebViewShow& show) override;
  void WithdrawBanner() override { overlay_.HideBanner(); }
  void PresentFullScreen(const WebViewShow& show) override;
  void WithdrawFullScreen() override { overlay_.HideFullScreen(); }

  Engine::AdOverlay overlay_;
  bool watched_ = false;  // the full-screen video on show reached its end
};

}  // namespace App
