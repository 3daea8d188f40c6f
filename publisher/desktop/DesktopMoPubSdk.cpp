/*
 * Gives the MoPub interface over a house network that works by format, while the game works by ad
 * unit. The units_ map joins the two: a request or show stores its ad unit under the format, and
 * the handlers set in the constructor look it up to name the unit in their events. Load, Ready and
 * Show hold the logic common to the formats, and the public methods choose the format and call
 * them. Initialization is the one answer that comes from a timer instead of a load or show.
 */
#include "publisher/desktop/DesktopMoPubSdk.h"

#include <utility>

namespace Tarnwick::HyperCasual::Desktop {

using House::HouseAdFormat;
using House::HouseAdReport;

// The handlers capture this and read units_ and bannerHeight_ when a report comes, not when the
// request is made.
DesktopMoPubSdk::DesktopMoPubSdk(House::HouseAdClient::NetworkFactory makeNetwork) : house_(std::move(makeNetwork)) {
  // An event names the ad unit stored at that moment: after requests for "a" and then "b", a load
  // answer that comes later names "b". Failed loads and failed shows of interstitials both raise
  // InterstitialFailed.
  house_.On(
      HouseAdFormat::Interstitial,
      {.loaded = [this](const HouseAdReport&) { Raise(InterstitialLoaded, Unit(HouseAdFormat::Interstitial)); },
       .loadFailed =
           [this](const HouseAdReport& r) { Raise(InterstitialFailed, Unit(HouseAdFormat::Interstitial), r.error); },
       .shown =
           [this](const HouseAdReport& r) {
             Raise(InterstitialShown, Unit(r.format));
             TrackImpression(r);
           },
       .clicked = [this](const HouseAdReport& r) { Raise(InterstitialClicked, Unit(r.format)); },
       .closed = [this](const HouseAdReport& r) { Raise(InterstitialDismissed, Unit(r.format)); },
       .showFailed = [this](const HouseAdReport& r) { Raise(InterstitialFailed, Unit(r.format), r.error); }});
  // Unlike interstitials, a video that fails to load and one that fails to play raise different
  // events.
  house_.On(
      HouseAdFormat::Rewarded,
      {.loaded = [this](const HouseAdReport&) { Raise(RewardedVideoLoaded, Unit(HouseAdFormat::Rewarded)); },
       .loadFailed =
           [this](const HouseAdReport& r) { Raise(RewardedVideoFailed, Unit(HouseAdFormat::Rewarded), r.error); },
       .shown =
           [this](const HouseAdReport& r) {
             Raise(RewardedVideoShown, Unit(r.format));
             TrackImpression(r);
           },
       .clicked = nullptr,
       .closed =
           [this](const HouseAdReport& r) {
             // The reward goes out first, so a listener that settles the result on the closed
             // event has already received it. An early close skips it.
             if (r.rewarded) Raise(RewardedVideoReceivedReward, Unit(r.format), std::string("reward"), 1.0f);
             Raise(RewardedVideoClosed, Unit(r.format));
           },
       .showFailed = [this](const HouseAdReport& r) { Raise(RewardedVideoFailedToPlay, Unit(r.format), r.error); }});
  house_.On(HouseAdFormat::Banner,
            {.loaded =
                 [this](const HouseAdReport&) {
                   // The SDK shows a banner as it loads.
                   Show(HouseAdFormat::Banner, Unit(HouseAdFormat::Banner));
                   // The height is the one stored by the last RequestBanner, since the load report
                   // is not asked for a size.
                   Raise(AdLoaded, Unit(HouseAdFormat::Banner), bannerHeight_);
                 },
             .loadFailed = [this](const HouseAdReport& r) { Raise(AdFailed, Unit(HouseAdFormat::Banner), r.error); },
             .shown = [this](const HouseAdReport& r) { TrackImpression(r); },
             .clicked = [this](const HouseAdReport& r) { Raise(AdClicked, Unit(r.format)); },
             .closed = nullptr,
             .showFailed = nullptr});
}

void DesktopMoPubSdk::InitializeSdk(const MoPub::SdkConfiguration&) {
  // The work is put off so that the event never comes inside the caller's own call. The flag is
  // tested in the delayed part: two calls in a row both queue, and the second finds it set and
  // raises nothing.
  house_.Network().Later(0, [this] {
    if (initialized_) return;
    initialized_ = true;
    Raise(SdkInitialized);
  });
}

const std::string& DesktopMoPubSdk::Unit(HouseAdFormat format) const {
  // The method returns a reference, so a format without an entry needs a string that outlives the
  // call.
  static const std::string none;
  const auto it = units_.find(format);
  return it == units_.end() ? none : it->second;
}

void DesktopMoPubSdk::Load(HouseAdFormat format, const std::string& adUnitId) {
  // Stored before the load starts, so that the answer finds its ad unit.
  units_[format] = adUnitId;
  house_.Network().Load(format);
}

bool DesktopMoPubSdk::Ready(HouseAdFormat format, const std::string& adUnitId) const {
  // A loaded format is not enough: with "a" requested and loaded, asking for "b" gives false.
  return house_.Network().IsLoaded(format) && Unit(format) == adUnitId;
}

void DesktopMoPubSdk::Show(HouseAdFormat format, const std::string& adUnitId) {
  // When the banner handler calls this, adUnitId refers to this very map entry; assigning a string
  // to itself leaves it unchanged.
  units_[format] = adUnitId;
  house_.Network().Show(format, adUnitId);
}

void DesktopMoPubSdk::TrackImpression(const HouseAdReport& shown) {
  const House::HouseImpression house = House::HouseImpression::Of(shown);
  MoPub::Impression impression;
  // The ad unit comes from units_, which Show has set, while the remaining fields come from the
  // house record.
  impression.adUnitId = Unit(shown.format);
  impression.adUnitName = house.creative;
  impression.adUnitFormat = house.format;
  impression.networkName = House::HouseImpression::NetworkName;
  impression.currency = House::HouseImpression::Currency;
  impression.publisherRevenue = house.revenue;
  impression.raw = house.Raw();
  // Listeners get the ad unit twice, as the event's first argument and inside the impression.
  Raise(ImpressionTracked, impression.adUnitId, impression);
}

void DesktopMoPubSdk::RequestInterstitialAd(const std::string& adUnitId, const std::string&) {
  Load(HouseAdFormat::Interstitial, adUnitId);
}
bool DesktopMoPubSdk::IsInterstitialReady(const std::string& adUnitId) const {
  return Ready(HouseAdFormat::Interstitial, adUnitId);
}
void DesktopMoPubSdk::ShowInterstitialAd(const std::string& adUnitId) { Show(HouseAdFormat::Interstitial, adUnitId); }

// Only the ad unit matters to the house network; keywords, position and customer are dropped.
void DesktopMoPubSdk::RequestRewardedVideo(const std::string& adUnitId, const std::string&, const std::string&, double,
                                           double, const std::string&) {
  Load(HouseAdFormat::Rewarded, adUnitId);
}
bool DesktopMoPubSdk::HasRewardedVideo(const std::string& adUnitId) const {
  return Ready(HouseAdFormat::Rewarded, adUnitId);
}
void DesktopMoPubSdk::ShowRewardedVideo(const std::string& adUnitId) { Show(HouseAdFormat::Rewarded, adUnitId); }

void DesktopMoPubSdk::RequestBanner(const std::string& adUnitId, MoPub::AdPosition, MoPub::AdSize size,
                                    const std::string&) {
  // Kept before the load so that the loaded event can report it; a size 90 high is reported as
  // 90.0.
  bannerHeight_ = static_cast<float>(size.height);
  Load(HouseAdFormat::Banner, adUnitId);
}

// Making a banner visible also makes its ad unit the current one for the format; hiding leaves the
// stored unit alone.
void DesktopMoPubSdk::ShowBanner(const std::string& adUnitId, bool visible) {
  if (visible)
    Show(HouseAdFormat::Banner, adUnitId);
  else
    house_.Network().HideBanner();
}

void DesktopMoPubSdk::DestroyBanner(const std::string&) { house_.Network().HideBanner(); }

}  // namespace Tarnwick::HyperCasual::Desktop
