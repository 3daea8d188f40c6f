/*
 * Serves interstitials, rewarded videos and a banner through the IronSource SDK, whose events
 * drive the state after each call. Initialize finds the SDK, connects to its events, passes the
 * consent and only then starts it; started_ stays false when there is no SDK or no key, and
 * requests then find nothing ready and shows end as failed. Interstitials are loaded by this code,
 * one load at a time, while for rewarded videos the SDK is only asked, and reports, whether one is
 * available. The video's outcome and the banner's retries are left to the base class.
 */
#include "publisher/ads/ironsource/IronSourceProvider.h"

#include <utility>

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/Log.h"
#include "publisher/ads/MediationSdks.h"
#include "publisher/ads/ironsource/IronSourceSegment.h"
#include "publisher/config/Switches.h"
#include "publisher/native/AudienceNetworkNative.h"

namespace Tarnwick::HyperCasual {

using Halvorn::Log;

void IronSourceProvider::Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) {
  Log::Info("START Init IronSource");
  impressionTracker_ = &AdImpressionTracker::CreateUnder(GetGameObject());
  const std::string appKey = ids.empty() ? std::string() : ids[0];
  if (!sdk_) sdk_ = MediationSdks::IronSourceSdk();
  if (!sdk_ || appKey.empty()) {
    Log::Error(sdk_ ? "IronSourceProvider :: no application key: the IronSource SDK is not started and no ad will load"
                    : "IronSourceProvider :: no IronSource SDK to start: no ad will load");
    return;
  }
  sdk_->SetSegment(IronSource::MakeSegment());
  sdk_->SetClientSideCallbacks(true);
  // The connections come before Init, so events the SDK raises while starting are heard.
  Subscribe();
  isBannerVisible_ = false;
  bannerShowed_ = false;
  isBannerCaching_ = false;
  // Sends the flag remembered so far, which an earlier ChangeConsent could only store when there
  // was no SDK yet.
  ChangeConsent(consent_);
  sdk_->Init(appKey);
  started_ = true;
  // Put off by a frame, so GetInterstitialRequestEvent is not raised inside Initialize.
  if (autoInterstitialCaching) NextFrame([this] { LoadInterstitial(); });
  Log::Info("END Init IronSource");
}

// The do-not-sell value is the reverse of consent: consent true sends "false", consent false sends
// "true". The data processing options are set only on consent, and even when there is no SDK.
void IronSourceProvider::ChangeConsent(bool changeConsent) {
  if (changeConsent) Bridge::AudienceNetworkNative::SetDataProcessingOptions();
  consent_ = changeConsent;
  if (!sdk_) return;
  sdk_->SetConsent(consent_);
  sdk_->SetMetaData(DoNotSellKey, consent_ ? "false" : "true");
}

void IronSourceProvider::OnApplicationPause(bool paused) {
  if (sdk_) sdk_->OnApplicationPause(paused);
}

void IronSourceProvider::Subscribe() {
  IronSource::IIronSourceSdk& sdk = *sdk_;
  sdkConnections_ +=
      sdk.ImpressionSucceeded.Connect([this](const IronSource::ImpressionData& data) { OnImpression(data); });
  sdkConnections_ += sdk.SegmentReceived.Connect(
      [](const std::string& segment) { Log::Info("IronSourceProvider :: onSegmentReceivedEvent :: " + segment); });
  SubscribeVideo();
  SubscribeInterstitial();
  SubscribeBanner();
}

void IronSourceProvider::SubscribeVideo() {
  IronSource::IIronSourceSdk& sdk = *sdk_;
  auto& c = sdkConnections_;
  c += sdk.RewardedVideoAdOpened.Connect([this] {
    Log::Info("IronSourceProvider :: RewardedVideoAdOpenedEvent");
    Raise(VideoDisplayEvent, lastRewardedPlacement_);
  });
  c += sdk.RewardedVideoAdRewarded.Connect([this](const IronSource::Placement& placement) {
    Log::Info("IronSourceProvider :: RewardedVideoAdRewardedEvent :: " + placement.placementName);
    // Only a mark: BeginVideoShow clears it and DecideReward reads it after the close, so no event
    // is raised here.
    wasRewarded_ = true;
  });
  c += sdk.RewardedVideoAdClosed.Connect([this] {
    Log::Info("IronSourceProvider :: RewardedVideoAdClosedEvent");
    isVideoShowed_ = false;
    DecideReward();
  });
  c += sdk.RewardedVideoAvailabilityChanged.Connect([this](bool available) {
    Log::Info(std::string("IronSourceProvider :: VideoAvailabilityChangedEvent :: ") + (available ? "true" : "false"));
    if (available)
      Raise(VideoCachedSuccessfulEvent);
    else
      Raise(VideoCachedFailEvent);
  });
  c += sdk.RewardedVideoAdStarted.Connect([] { Log::Info("IronSourceProvider :: RewardedVideoAdStartedEvent"); });
  c += sdk.RewardedVideoAdEnded.Connect([] { Log::Info("IronSourceProvider :: RewardedVideoAdEndedEvent"); });
  c += sdk.RewardedVideoAdShowFailed.Connect([this](const std::string& error) {
    Log::Info("IronSourceProvider :: RewardedVideoAdShowFailedEvent :: " + error);
    // Takes back what BeginVideoShow did, including the count of videos shown.
    OnVideoShowFailed();
  });
}

void IronSourceProvider::SubscribeInterstitial() {
  IronSource::IIronSourceSdk& sdk = *sdk_;
  auto& c = sdkConnections_;
  c += sdk.InterstitialAdReady.Connect([this] {
    whileCachingInterstitial_ = false;
    Raise(InterstitialCachedSuccessfulEvent);
  });
  c += sdk.InterstitialAdLoadFailed.Connect([this](const std::string& error) {
    Log::Info("IronSourceProvider :: InterstitialAdLoadFailedEvent :: " + error);
    whileCachingInterstitial_ = false;
    Raise(InterstitialCachedFailEvent);
  });
  c += sdk.InterstitialAdOpened.Connect([this] { Raise(InterstitialDisplayEvent, lastInterstitialPlacement_); });
  c += sdk.InterstitialAdClosed.Connect([this] {
    Log::Info("IronSourceProvider :: InterstitialAdClosedEvent");
    OnInterstitialEnded(true);
  });
  c += sdk.InterstitialAdShowFailed.Connect([this](const std::string& error) {
    Log::Info("IronSourceProvider :: InterstitialAdShowFailedEvent :: " + error);
    OnInterstitialEnded(false);
  });
  c += sdk.InterstitialAdShowSucceeded.Connect(
      [] { Log::Info("IronSourceProvider :: InterstitialAdShowSucceededEvent"); });
  c += sdk.InterstitialAdClicked.Connect([this] {
    Log::Info("IronSourceProvider :: InterstitialAdClickedEvent");
    Raise(InterstitialClickedEvent);
  });
}

void IronSourceProvider::SubscribeBanner() {
  IronSource::IIronSourceSdk& sdk = *sdk_;
  auto& c = sdkConnections_;
  c += sdk.BannerAdLoaded.Connect([this] { OnBannerLoaded(); });
  c += sdk.BannerAdLoadFailed.Connect([this](const std::string& error) {
    Log::Info("IronSourceProvider :: BannerAdLoadFailedEvent :: " + error);
    OnBannerFailed();
  });
  c += sdk.BannerAdClicked.Connect([this] { Raise(ClickOnBannerEvent, std::string(MediationName)); });
}

void IronSourceProvider::OnImpression(const IronSource::ImpressionData& impression) {
  // The switch stops only the tracker; the analytics event below is sent either way. The tracker
  // is held by a handle that can be empty when its object is gone, hence the second check.
  if (!SwitchIsOn(Switches::DisableSendingImpressionDataIronSource))
    if (AdImpressionTracker* tracker = impressionTracker_.Get())
      tracker->TrackImpression(impression.allData, MediationName, impression.revenue);
  SendAdImpressionEvent(
      {AnalyticsPlatform, impression.adNetwork, impression.adUnit, impression.instanceName, "USD", impression.revenue});
}

bool IronSourceProvider::Capped(const std::string& placement, bool rewarded) const {
  return rewarded ? sdk_->IsRewardedVideoPlacementCapped(placement) : sdk_->IsInterstitialPlacementCapped(placement);
}

// Interstitials

void IronSourceProvider::LoadInterstitial() {
  // The one gate for interstitial loads: callers can ask freely, since a request before the start
  // or during a load ends here, without an event.
  if (!started_ || whileCachingInterstitial_) return;
  Log::Info("IronSourceProvider :: LoadInterstitial");
  Raise(GetInterstitialRequestEvent);
  whileCachingInterstitial_ = true;
  sdk_->LoadInterstitial();
}

// This query has a side effect: with no ad ready it starts a load, so a ShowAdWithLocation that
// fails for that reason also prepares the next one.
bool IronSourceProvider::IsInterstitialReady(const std::string& placement) {
  if (!started_) return false;
  const bool ready = sdk_->IsInterstitialReady();
  if (ready && !Capped(placement, false)) return true;
  // A capped placement with one ready wants no second load.
  if (!ready) LoadInterstitial();
  return false;
}

void IronSourceProvider::ShowAdWithLocation(const std::string& placement) {
  if (isAdShow_) return;  // one on screen: the second request is ignored
  if (IsInterstitialReady(placement)) {
    // Stored before the show, because the opened event brings no placement and
    // InterstitialDisplayEvent needs it.
    lastInterstitialPlacement_ = placement;
    isAdShow_ = true;
    sdk_->ShowInterstitial(placement);
    return;
  }
  // A show that cannot start still ends, a frame later.
  FailAdNextFrame();
}

// Closed and show-failed both end here, and the isAdShow_ test lets one show end once: if a
// failure is followed by a close, the close is ignored.
void IronSourceProvider::OnInterstitialEnded(bool closed) {
  if (!isAdShow_) return;
  // Cleared before the event, so a listener may request the next interstitial from inside it.
  isAdShow_ = false;
  if (closed)
    Raise(EndOfAdEvent);
  else
    Raise(AdFailEvent);
  LoadInterstitial();
}

void IronSourceProvider::StartCachingInterstitial() {
  if (started_ && !sdk_->IsInterstitialReady()) LoadInterstitial();
}

// Rewarded videos

bool IronSourceProvider::IsVideoAvailable(const std::string& placement) {
  // The order matters: started_ guards sdk_, which Capped uses without a check.
  return started_ && sdk_->IsRewardedVideoAvailable() && !Capped(placement, true);
}

void IronSourceProvider::ShowVideo(const std::string& placement) {
  Log::Info("IronSourceProvider :: ShowVideoForCoin :: " + placement);
  lastRewardedPlacement_ = placement;
  if (!IsVideoAvailable(placement)) {
    Log::Info("IronSourceProvider :: showRewardedVideo FAIL");
    FailVideoNextFrame(placement);
    return;
  }
  // Comes before the SDK call: it clears the last reward mark, and a callback raised during the
  // call must find the new show already begun.
  BeginVideoShow();
  sdk_->ShowRewardedVideo(placement);
  Log::Info("IronSourceProvider :: showRewardedVideo OK");
}

// Banner

bool IronSourceProvider::BannerSdkReady() const { return started_; }

// The base class asks BannerSdkReady first, so sdk_ is set here and in the two methods below.
void IronSourceProvider::RequestBanner() {
  sdk_->LoadBanner(IronSource::BannerSize::Smart, IronSource::BannerPosition::Bottom);
}

void IronSourceProvider::SetBannerVisible(bool visible) {
  if (visible)
    sdk_->DisplayBanner();
  else
    sdk_->HideBanner();
}

void IronSourceProvider::DestroyBanner() { sdk_->DestroyBanner(); }

void IronSourceProvider::RegisterTypes() {
  Engine::Types::Register<IronSourceProvider>("Tarnwick.HyperCasual.IronSourceProvider").Base<Engine::Component>();
}

}  // namespace Tarnwick::HyperCasual
