#pragma once
// A cross-promotion banner, drawn by the native banner view. Hide takes it off the screen and it
// stays usable: Show shows it again. Destroy disposes it and unloads the native banner; it is
// forgotten when the native side reports it unloaded, and a banner that a newer one replaced is
// disposed at the replacement report.

#include "framework/crosspromo/ads/WebViewAd.h"

namespace Halvorn::CrossPromo {

class Banner final : public WebViewAd {
 public:
  explicit Banner(Creatives creatives) : WebViewAd(AdUnit::Banner, std::move(creatives)) {}

  void Hide() override;
  void Destroy() override;

  // The native side replaced it with a newer banner.
  void OnOverriden() { MarkDisposed(); }

 protected:
  const char* FormatName() const override { return "banner"; }
  void NativeShow(const std::string& contentJson) override;
};

}  // namespace Halvorn::CrossPromo
