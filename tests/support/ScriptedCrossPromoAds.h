#pragma once
// Cross-promotion as a test scripts it: which formats have an ad ready, a new ad for each request
// while one is, and ads that report what the native side would (shown, failed, hidden, clicked)
// when the test says so. Every ad handed out is kept, with the calls made to it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "publisher/ads/CrossPromoAds.h"

namespace Tarnwick::HyperCasual::Testing {

class ScriptedCrossPromoAd final : public ICrossPromoAd {
 public:
  explicit ScriptedCrossPromoAd(AdUnit unit) : unit_(unit) {}

  // As the native side reports them.
  void ReportShown() { Raise(Shown); }
  void ReportShowFailed() { Raise(ShowFailed); }
  void ReportClicked() { Raise(Clicked); }
  // Sets the reward answer first, as the native player does.
  void ReportHidden(bool grantReward = false) {
    grantReward_ = grantReward;
    Raise(Hidden);
  }

  void Show() override {
    calls_.push_back("Show");
    if (destroyed_) shownAfterDestroy_ = true;
  }
  void Hide() override {
    calls_.push_back("Hide");
    Raise(Hidden);
  }
  void Destroy() override {
    calls_.push_back("Destroy");
    destroyed_ = true;
  }
  bool IsRewarded() const override { return unit_ == AdUnit::Rewarded; }
  bool GrantReward() const override { return grantReward_; }

  AdUnit Unit() const { return unit_; }
  const std::vector<std::string>& Calls() const { return calls_; }
  int Shows() const {
    int shows = 0;
    for (const std::string& call : calls_) shows += call == "Show";
    return shows;
  }
  bool Destroyed() const { return destroyed_; }
  // Show was called on it after Destroy (a programming error of the caller).
  bool ShownAfterDestroy() const { return shownAfterDestroy_; }

 private:
  AdUnit unit_;
  bool grantReward_ = false;
  bool destroyed_ = false;
  bool shownAfterDestroy_ = false;
  std::vector<std::string> calls_;
};

class ScriptedCrossPromoAds final : public ICrossPromoAds {
 public:
  void SetAvailable(AdUnit unit, bool available) { available_[unit] = available; }

  bool IsAdAvailable(AdUnit unit) override { return Available(unit); }
  std::shared_ptr<ICrossPromoAd> GetAd(AdUnit unit) override {
    ++requests_[unit];
    if (!Available(unit)) return nullptr;
    ads_.push_back(std::make_shared<ScriptedCrossPromoAd>(unit));
    return ads_.back();
  }

  // Every ad handed out, in order.
  const std::vector<std::shared_ptr<ScriptedCrossPromoAd>>& Ads() const { return ads_; }
  std::shared_ptr<ScriptedCrossPromoAd> Last() const { return ads_.empty() ? nullptr : ads_.back(); }
  int Requests(AdUnit unit) const {
    const auto it = requests_.find(unit);
    return it == requests_.end() ? 0 : it->second;
  }
  int Shows() const {
    int shows = 0;
    for (const auto& ad : ads_) shows += ad->Shows();
    return shows;
  }

 private:
  bool Available(AdUnit unit) const {
    const auto it = available_.find(unit);
    return it != available_.end() && it->second;
  }

  std::map<AdUnit, bool> available_;
  std::map<AdUnit, int> requests_;
  std::vector<std::shared_ptr<ScriptedCrossPromoAd>> ads_;
};

}  // namespace Tarnwick::HyperCasual::Testing
