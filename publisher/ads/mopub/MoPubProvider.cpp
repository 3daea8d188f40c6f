/*
 * Translates between the MediationProvider interface and the MoPub SDK's events. Initialize
 * connects the handlers and starts the SDK; its initialized event then passes on the consent and
 * begins the first loads. From there, loads and shows go out as SDK calls and their outcomes come
 * back through the connected handlers, which raise the provider's own events and load the next ad.
 * The in-flight and on-screen flags tie the two halves together: requests set them and handlers
 * clear them.
 */
#include "publisher/ads/mopub/MoPubProvider.h"

#include <utility>

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/Log.h"
#include "publisher/ads/MediationSdks.h"
#include "publisher/ads/mopub/MoPubConfigurator.h"
#include "publisher/native/AttributionNative.h"
#include "publisher/native/AudienceNetworkNative.h"

namespace Tarnwick::HyperCasual {

void MoPubProvider::Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) {
  Halvorn::Log::Info("START Init MoPub");
  impressionTracker_ = &AdImpressionTracker::CreateUnder(GetGameObject());
  // The order of ids is rewarded, interstitial, banner; one that is not given becomes an empty
  // string.
  rewardedId_ = ids.size() > 0 ? ids[0] : std::string();
  interstitialId_ = ids.size() > 1 ? ids[1] : std::string();
  bannerId_ = ids.size() > 2 ? ids[2] : std::string();
  autoInterstitialCaching_ = autoInterstitialCaching;
  if (!sdk_) sdk_ = MediationSdks::MoPubSdk();
  // sdk_ stays null after this return, so Initialized() remains false and later shows take their
  // failing path.
  if (!sdk_) {
    Halvorn::Log::Error("MoPubProvider :: no MoPub SDK to start: no ad will load");
    return;
  }
  // Connected before InitializeSdk, so an initialized event raised inside that call is not missed.
  Subscribe();
  if (consent_) Bridge::AudienceNetworkNative::SetDataProcessingOptions();
  Bridge::AttributionNative::StartAdRevenueReporting();
  sdk_->LoadPluginsForAdUnits({bannerId_, interstitialId_, rewardedId_});
  sdk_->InitializeSdk(MoPubConfigurator::GetConfiguration(rewardedId_));
  Halvorn::Log::Info("END Init MoPub");
}

void MoPubProvider::Subscribe() {
  MoPub::IMoPubSdk& sdk = *sdk_;
  auto& c = sdkConnections_;
  c += sdk.SdkInitialized.Connect([this] { OnSdkInitialized(); });
  c += sdk.ImpressionTracked.Connect([this](const std::string&, const MoPub::Impression& i) { OnImpression(i); });

  c += sdk.RewardedVideoShown.Connect([this](const std::string&) { Raise(VideoDisplayEvent, lastRewardedPlacement_); });
  // Only a flag is set here; the outcome is decided after the close, so the reward may arrive on
  // either side of it.
  c += sdk.RewardedVideoReceivedReward.Connect(
      [this](const std::string&, const std::string&, float) { wasRewarded_ = true; });
  c += sdk.RewardedVideoClosed.Connect([this](const std::string&) { OnVideoClosed(); });
  c += sdk.RewardedVideoExpired.Connect([this](const std::string&) { LoadVideo(); });
  c += sdk.RewardedVideoLoaded.Connect([this](const std::string&) {
    // Clearing the flag lets the next load through, and zeroing the count makes the waits after
    // later failures start short again.
    whileVideoCaching_ = false;
    videoFailCount_ = 0;
    Raise(VideoCachedSuccessfulEvent);
  });
  c += sdk.RewardedVideoFailed.Connect([this](const std::string&, const std::string&) {
    // The flag must be down before the retry runs, or LoadVideo would return at once. The wait
    // grows with the count: at a fail count of 3 it is 6 s.
    whileVideoCaching_ = false;
    Raise(VideoCachedFailEvent);
    Retry(videoFailCount_, 0, [this] { LoadVideo(); });
  });
  c += sdk.RewardedVideoFailedToPlay.Connect([this](const std::string&, const std::string&) { OnVideoShowFailed(); });

  c += sdk.InterstitialLoaded.Connect([this](const std::string&) {
    whileCachingInterstitial_ = false;
    interstitialFailCoint_ = 0;
    Raise(InterstitialCachedSuccessfulEvent);
  });
  c += sdk.InterstitialFailed.Connect([this](const std::string&, const std::string&) { OnInterstitialFailed(); });
  c += sdk.InterstitialDismissed.Connect([this](const std::string&) { OnInterstitialDismissed(); });
  c += sdk.InterstitialExpired.Connect([this](const std::string&) { LoadInterstitial(); });
  c += sdk.InterstitialShown.Connect(
      [this](const std::string&) { Raise(InterstitialDisplayEvent, lastInterstitialPlacement_); });
  c += sdk.InterstitialClicked.Connect([this](const std::string&) { Raise(InterstitialClickedEvent); });

  c += sdk.AdLoaded.Connect([this](const std::string&, float) { OnBannerLoaded(); });
  c += sdk.AdFailed.Connect([this](const std::string&, const std::string&) { OnBannerFailed(); });
  c += sdk.AdClicked.Connect([this](const std::string&) { Raise(ClickOnBannerEvent, std::string(MediationName)); });
}

void MoPubProvider::OnSdkInitialized() {
  // The answer stored by SetConsent is read here, so it has to be set before this event; it
  // reaches the SDK ahead of the first load.
  if (consent_)
    sdk_->GrantConsent();
  else
    sdk_->RevokeConsent();
  // Interstitials are loaded in advance only when the caller asked for it, while the rewarded
  // video always is.
  if (autoInterstitialCaching_) NextFrame([this] { LoadInterstitial(); });
  LoadVideo();
}

void MoPubProvider::ChangeConsent(bool changeConsent) {
  if (changeConsent) Bridge::AudienceNetworkNative::SetDataProcessingOptions();
}

void MoPubProvider::OnImpression(const MoPub::Impression& impression) {
  // The tracker is held by handle and may be gone; the analytics event is sent either way.
  if (AdImpressionTracker* tracker = impressionTracker_.Get())
    tracker->TrackImpression(impression.raw, MediationName, impression.publisherRevenue);
  SendAdImpressionEvent({MediationName, impression.networkName, impression.adUnitFormat, impression.adUnitName,
                         impression.currency, impression.publisherRevenue});
}

// Interstitials

void MoPubProvider::LoadInterstitial() {
  // One load at a time: the flag stays up until a loaded, failed or dismissed event takes it down.
  if (!Initialized() || whileCachingInterstitial_) return;
  Raise(GetInterstitialRequestEvent);
  // Raised before the request, so an answer that arrives inside the call can clear it; set
  // afterwards, it would stay up and block later loads.
  whileCachingInterstitial_ = true;
  sdk_->RequestInterstitialAd(interstitialId_, "");
}

void MoPubProvider::OnInterstitialFailed() {
  // The SDK's one failure event covers loads and shows, and isAdShow_ tells them apart. A failed
  // show ends the request and loads again without a wait; a failed load goes to the growing retry.
  if (isAdShow_) {
    // Cleared before the event, so a listener that asks for another interstitial is not turned
    // away by ShowAdWithLocation.
    isAdShow_ = false;
    Raise(AdFailEvent);
    LoadInterstitial();
    return;
  }
  whileCachingInterstitial_ = false;
  Raise(InterstitialCachedFailEvent);
  Retry(interstitialFailCoint_, 0, [this] { LoadInterstitial(); });
}

void MoPubProvider::OnInterstitialDismissed() {
  if (isAdShow_) {
    isAdShow_ = false;
    Raise(EndOfAdEvent);
    LoadInterstitial();
    return;
  }
  // A dismissal with nothing on screen is treated as a failed load, but no retry is scheduled; the
  // next load comes from a later readiness check, show, caching request or expiry.
  whileCachingInterstitial_ = false;
  Raise(InterstitialCachedFailEvent);
}

bool MoPubProvider::IsInterstitialReady(const std::string&) {
  if (!Initialized()) return false;
  if (sdk_->IsInterstitialReady(interstitialId_)) return true;
  // Asking has a side effect: a "not ready" answer also starts a load, so repeated checks lead to
  // an ad. The placement plays no part.
  LoadInterstitial();
  return false;
}

void MoPubProvider::ShowAdWithLocation(const std::string& placement) {
  if (isAdShow_) return;  // one on screen: the second request is ignored
  if (Initialized() && sdk_->IsInterstitialReady(interstitialId_)) {
    // Placement and flag are set before the SDK call, because the shown, failed and dismissed
    // handlers read them and may run inside it.
    lastInterstitialPlacement_ = placement;
    isAdShow_ = true;
    sdk_->ShowInterstitialAd(interstitialId_);
    return;
  }
  // A show that cannot start still ends, a frame later.
  LoadInterstitial();
  FailAdNextFrame();
}

void MoPubProvider::StartCachingInterstitial() {
  // LoadInterstitial does not look at readiness itself, so the check here avoids requesting an ad
  // that is already loaded.
  if (Initialized() && !sdk_->IsInterstitialReady(interstitialId_)) LoadInterstitial();
}

// Rewarded videos

void MoPubProvider::LoadVideo() {
  if (!Initialized() || whileVideoCaching_) return;
  // Set before the request for the same reason as the interstitial flag.
  whileVideoCaching_ = true;
  sdk_->RequestRewardedVideo(rewardedId_, "", "", NoLocation, NoLocation, "");
}

bool MoPubProvider::IsVideoAvailable(const std::string&) {
  if (!Initialized()) return false;
  if (sdk_->HasRewardedVideo(rewardedId_)) return true;
  LoadVideo();
  return false;
}

void MoPubProvider::ShowVideo(const std::string& placement) {
  lastRewardedPlacement_ = placement;
  // IsVideoAvailable has already started a load when it answers false, so none is requested here.
  if (!IsVideoAvailable(placement)) {
    FailVideoNextFrame(placement);
    return;
  }
  // Comes before the SDK call, so events raised inside that call find the show already begun.
  BeginVideoShow();
  sdk_->ShowRewardedVideo(rewardedId_);
}

void MoPubProvider::OnVideoClosed() {
  isVideoShowed_ = false;
  // The next video starts loading before the reward is decided. A reward event that comes shortly
  // after the close still sets wasRewarded_ in time, since the decision waits a further second.
  NextFrame([this] {
    LoadVideo();
    DecideReward();
  });
}

// Banner

bool MoPubProvider::BannerSdkReady() const { return Initialized(); }

void MoPubProvider::RequestBanner() {
  // Needs sdk_ to be set, as do the two banner calls below; BannerSdkReady is false without it.
  sdk_->RequestBanner(bannerId_, MoPub::AdPosition::BottomCenter, MoPub::AdSize{320, 50}, "");
}

void MoPubProvider::SetBannerVisible(bool visible) { sdk_->ShowBanner(bannerId_, visible); }

void MoPubProvider::DestroyBanner() { sdk_->DestroyBanner(bannerId_); }

void MoPubProvider::RegisterTypes() {
  Engine::Types::Register<MoPubProvider>("Tarnwick.HyperCasual.MoPubProvider").Base<Engine::Component>();
}

}  // namespace Tarnwick::HyperCasual
