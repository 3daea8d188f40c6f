#pragma once
// A cross-promotion interstitial, drawn full screen by the native interstitial view. The player
// closes it there, which the native side reports hidden; the caller's Hide raises Hidden and
// disposes it without a native call, Destroy only disposes it.

#include "framework/crosspromo/ads/WebViewAd.h"

namespace Halvorn::CrossPromo {

class Interstitial final : public WebViewAd {
 public:
  explicit Interstitial(Creatives creatives) : WebViewAd(AdUnit::Interstitial, std::move(creatives)) {}

  void Hide() override;
  void Destroy() override { Dispose(); }

  // The native side's hidden report.
  void OnHidden();

 protected:
  const char* FormatName() const override { return "interstitial"; }
  void NativeShow(const std::string& contentJson) override;
};

}  // namespace Halvorn::CrossPromo
