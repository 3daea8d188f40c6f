#pragma once
// The controller side of the web-view formats (banner, interstitial, rewarded): builds each ad
// under a new identifier from the placement's next entry with both creatives on the device, keeps
// the live ads by identifier and hands them the native side's reports. An ad leaves the table at
// its format's last report (unloaded, hidden), or when the caller disposes an ad that was never
// shown, since no report will ever come for it. A report for an identifier not in the table is
// dropped, with the format's warning where it has one. Main thread.

#include <map>
#include <memory>
#include <string>

#include "framework/core/ids/RandomGuid.h"
#include "framework/core/logging/Log.h"
#include "framework/crosspromo/controllers/AdUnitControllerBase.h"
#include "framework/crosspromo/queue/AdData.h"

namespace Halvorn::CrossPromo {

template <class TAd>
class WebViewAdController : public AdUnitControllerBase {
 public:
  using AdUnitControllerBase::AdUnitControllerBase;

  bool RequireHostContent() const override { return true; }

  std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override {
    const std::shared_ptr<AdData> entry = GetNextReadyElement(placement);
    if (!entry) return nullptr;
    auto ad = std::make_shared<TAd>(WebViewAd::Creatives{
        NewRandomGuid(), entry->LocalHostAssetUrl(), entry->LocalContentAssetUrl(), entry->DisplayedInfo(placement)});
    std::weak_ptr<WebViewAdController> weak = std::static_pointer_cast<WebViewAdController>(shared_from_this());
    ad->SetForgetUnshown([weak](const std::string& id) {
      if (const auto self = weak.lock()) self->RemoveAd(id);
    });
    ads_[ad->Identifier()] = ad;
    return ad;
  }

  std::shared_ptr<TAd> FindAd(const std::string& id) const {
    const auto it = ads_.find(id);
    return it == ads_.end() ? nullptr : it->second;
  }
  bool RemoveAd(const std::string& id) { return ads_.erase(id) > 0; }
  std::size_t LiveAdCount() const { return ads_.size(); }

  // The native side's shown report.
  void OnAdExecuted(const std::string& id, bool success) {
    if (const auto ad = Found(id, "an 'executed'")) ad->OnExecuted(success);
  }
  void OnAdClicked(const std::string& id) {
    if (const auto ad = Found(id, "a 'clicked'")) ad->Click();
  }

 protected:
  // The format's name in the warnings about reports for ads no longer here; empty: no warning.
  virtual const char* MissingAdName() const { return ""; }

  // The live ad of `id`; null, with the format's warning about `report`, when there is none.
  std::shared_ptr<TAd> Found(const std::string& id, const char* report) const {
    auto ad = FindAd(id);
    if (!ad && *MissingAdName())
      Log::Warning(std::string("Received ") + report + " event for " + MissingAdName() +
                   " which is no longer available.");
    return ad;
  }

 private:
  std::map<std::string, std::shared_ptr<TAd>> ads_;
};

}  // namespace Halvorn::CrossPromo
