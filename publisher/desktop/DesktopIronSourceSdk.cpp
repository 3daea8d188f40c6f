/*
 * Turns the house network's reports for interstitials, rewarded videos and banners into IronSource
 * events. The constructor puts one set of handlers per format on house_, and the show and load
 * methods only pass requests to the network, so their outcome arrives through those handlers.
 * Rewarded videos run as a loop that Init starts: a failed load, a close or a failed show each
 * lead to the next load. Interstitials and banners load once per request.
 */
#include "publisher/desktop/DesktopIronSourceSdk.h"

namespace Tarnwick::HyperCasual::Desktop {

using House::HouseAdFormat;
using House::HouseAdReport;

// The handlers and the retry timer hold a plain this, so the object has to stay at one address
// while its network can still report.
DesktopIronSourceSdk::DesktopIronSourceSdk(House::HouseAdClient::NetworkFactory makeNetwork)
    : house_(std::move(makeNetwork)) {
  // One show raises three events in a fixed order: opened, show succeeded, then the impression. A
  // failed load and a failed show have separate events, each with the report's error.
  house_.On(HouseAdFormat::Interstitial,
            {.loaded = [this](const HouseAdReport&) { Raise(InterstitialAdReady); },
             .loadFailed = [this](const HouseAdReport& r) { Raise(InterstitialAdLoadFailed, r.error); },
             .shown =
                 [this](const HouseAdReport& r) {
                   Raise(InterstitialAdOpened);
                   Raise(InterstitialAdShowSucceeded);
                   TrackImpression(r);
                 },
             .clicked = [this](const HouseAdReport&) { Raise(InterstitialAdClicked); },
             .closed = [this](const HouseAdReport&) { Raise(InterstitialAdClosed); },
             .showFailed = [this](const HouseAdReport& r) { Raise(InterstitialAdShowFailed, r.error); }});
  // A failed load raises no event of its own; it only books another try, so a failure at second 10
  // leads to a load at second 15.
  house_.On(HouseAdFormat::Rewarded,
            {.loaded = [this](const HouseAdReport&) { Raise(RewardedVideoAvailabilityChanged, true); },
             .loadFailed =
                 [this](const HouseAdReport&) { house_.Network().Later(VideoRetrySeconds, [this] { LoadVideo(); }); },
             .shown =
                 [this](const HouseAdReport& r) {
                   // Availability drops before the opened event, so a listener that reacts to the
                   // opening has already been told that the video is gone.
                   Raise(RewardedVideoAvailabilityChanged, false);
                   Raise(RewardedVideoAdOpened);
                   Raise(RewardedVideoAdStarted);
                   TrackImpression(r);
                 },
             .clicked = nullptr,
             .closed =
                 [this](const HouseAdReport& r) {
                   Raise(RewardedVideoAdEnded);
                   // An early close arrives with rewarded false and skips this event. A full view
                   // gives 1 "reward" for the placement of the show.
                   if (r.rewarded) Raise(RewardedVideoAdRewarded, IronSource::Placement{r.placement, "reward", 1});
                   Raise(RewardedVideoAdClosed);
                   // The next load starts after the close events are raised; when it fills,
                   // availability turns true again.
                   LoadVideo();
                 },
             .showFailed =
                 [this](const HouseAdReport& r) {
                   // The failure also asks for a new load; without it the loop would end here,
                   // since no close follows to start one.
                   Raise(RewardedVideoAdShowFailed, r.error);
                   LoadVideo();
                 }});
  // The banner is shown before its loaded event is raised. A shown banner gives only an
  // impression, and closing or a failed show is not reported.
  house_.On(HouseAdFormat::Banner,
            {.loaded =
                 [this](const HouseAdReport&) {
                   // The SDK shows a banner as it loads.
                   house_.Network().Show(HouseAdFormat::Banner, {});
                   Raise(BannerAdLoaded);
                 },
             .loadFailed = [this](const HouseAdReport& r) { Raise(BannerAdLoadFailed, r.error); },
             .shown = [this](const HouseAdReport& r) { TrackImpression(r); },
             .clicked = [this](const HouseAdReport&) { Raise(BannerAdClicked); },
             .closed = nullptr,
             .showFailed = nullptr});
}

void DesktopIronSourceSdk::Init(const std::string&) {
  // A second call must not start another chain of loads beside the first.
  if (initialized_) return;
  initialized_ = true;
  LoadVideo();
}

void DesktopIronSourceSdk::LoadVideo() { house_.Network().Load(HouseAdFormat::Rewarded); }

// Copies the house record into the SDK's impression; allData carries the record's raw text beside
// the separate fields.
void DesktopIronSourceSdk::TrackImpression(const HouseAdReport& shown) {
  const House::HouseImpression house = House::HouseImpression::Of(shown);
  Raise(ImpressionSucceeded, IronSource::ImpressionData{.adNetwork = House::HouseImpression::NetworkName,
                                                        .adUnit = house.format,
                                                        .instanceName = house.creative,
                                                        .revenue = house.revenue,
                                                        .allData = house.Raw()});
}

void DesktopIronSourceSdk::LoadInterstitial() { house_.Network().Load(HouseAdFormat::Interstitial); }
bool DesktopIronSourceSdk::IsInterstitialReady() const {
  return house_.Network().IsLoaded(HouseAdFormat::Interstitial);
}
// The cap belongs to the placement, not the format: the rewarded query puts the same question to
// the network.
bool DesktopIronSourceSdk::IsInterstitialPlacementCapped(const std::string& placement) const {
  return house_.Network().IsCapped(placement);
}
void DesktopIronSourceSdk::ShowInterstitial(const std::string& placement) {
  house_.Network().Show(HouseAdFormat::Interstitial, placement);
}

bool DesktopIronSourceSdk::IsRewardedVideoAvailable() const {
  return house_.Network().IsLoaded(HouseAdFormat::Rewarded);
}
bool DesktopIronSourceSdk::IsRewardedVideoPlacementCapped(const std::string& placement) const {
  return house_.Network().IsCapped(placement);
}
void DesktopIronSourceSdk::ShowRewardedVideo(const std::string& placement) {
  house_.Network().Show(HouseAdFormat::Rewarded, placement);
}

// Size and position have no effect here; the network is asked for the format alone.
void DesktopIronSourceSdk::LoadBanner(IronSource::BannerSize, IronSource::BannerPosition) {
  house_.Network().Load(HouseAdFormat::Banner);
}
void DesktopIronSourceSdk::DisplayBanner() { house_.Network().Show(HouseAdFormat::Banner, {}); }
void DesktopIronSourceSdk::HideBanner() { house_.Network().HideBanner(); }
// Nothing of the banner is kept in this class, so destroying it comes down to hiding it.
void DesktopIronSourceSdk::DestroyBanner() { house_.Network().HideBanner(); }

}  // namespace Tarnwick::HyperCasual::Desktop
