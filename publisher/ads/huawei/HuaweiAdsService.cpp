/*
 * Drives interstitials, rewarded videos and one banner through the native Huawei class. Initialize
 * attaches the callback object, reads the unit identifiers and starts the first loads; from then
 * on the callbacks move the state: a load result clears its mark and adjusts the delay, and a
 * close or a failed load may start the next wait. Queries and shows also start loads when nothing
 * is ready. An empty native_ means not initialized, and the load, show and banner paths check it
 * before calling the native class.
 */
#include "publisher/ads/huawei/HuaweiAdsService.h"

#include <functional>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/Log.h"
#include "publisher/ads/ProviderWaits.h"
#include "publisher/config/Switches.h"
#include "publisher/devid/DEVID.h"

namespace Tarnwick::HyperCasual {

using Bridge::HuaweiAdsNative;

void HuaweiAdsService::Trace(const char* operation) { Halvorn::Log::InfoFormat("{0}::{1}", ObjectName, operation); }

void HuaweiAdsService::Initialize(const std::vector<std::string>&, bool autoInterstitialCaching) {
  Trace("Initialize");
  if (native_) {
    Halvorn::Log::WarningFormat("{0}: already initialized; the second start is ignored", ObjectName);
    return;
  }
  shouldAutoloadInterstitials_ = autoInterstitialCaching;
  if (!Attach()) return;
  ReadUnitIds();
  native_->Initialize(interstitial_.unitId, video_.unitId, bannerId_);
  native_->SetTestMode(SwitchIsOn(Switches::HuaweiAdsTestMode));
  native_->SetConsent(hasConsent_);
  if (shouldAutoloadInterstitials_) StartLoading(interstitial_);
  StartLoading(video_);
}

// Nothing is kept in native_ until the callback object exists with its handlers, so no load can
// start whose result would have nowhere to go. A failed attempt leaves it empty, and Initialize
// can be called again.
bool HuaweiAdsService::Attach() {
  std::optional<HuaweiAdsNative> native = HuaweiAdsNative::GetInstance();
  if (!native) {
    Halvorn::Log::ErrorFormat("{0}: the native class {1} is missing or gives no instance: no ad will load", ObjectName,
                              HuaweiAdsNative::ClassName);
    return false;
  }
  sceneObjectName_ = HuaweiAdsNative::CallbackObjectName();
  if (sceneObjectName_.empty()) {
    Halvorn::Log::ErrorFormat("{0}: the native class {1} names no object for its callbacks: no ad will load",
                              ObjectName, HuaweiAdsNative::ClassName);
    return false;
  }
  HuaweiAdsComponent& proxy = AttachProxy<HuaweiAdsComponent>(sceneObjectName_);
  SetCallbacks(proxy);
  proxy_ = proxy;
  native_ = std::move(native);
  return true;
}

void HuaweiAdsService::ReadUnitIds() {
  // An empty identifier is logged but does not stop the start: StartLoading, LoadNow and
  // ShowBanner refuse that kind while the others go on.
  const auto read = [](const char* key, const char* kind) {
    std::string id = DEVID::GetLocalParameter(key);
    if (id.empty())
      Halvorn::Log::ErrorFormat("{0}: the packaged configuration has no \"{1}\": no {2} will load", ObjectName, key,
                                kind);
    return id;
  };
  interstitial_.unitId = read(InterstitialIdKey, interstitial_.kind);
  video_.unitId = read(VideoIdKey, video_.kind);
  bannerId_ = read(BannerIdKey, "banner");
}

void HuaweiAdsService::SetCallbacks(HuaweiAdsComponent& proxy) {
  // Wraps each effect in a handler that logs the callback and drops its text. The name is captured
  // as a bare pointer, which holds because string literals are passed.
  const auto on = [&proxy](const char* callback, std::function<void()> effect) {
    proxy.SetHandler(callback, [callback, effect = std::move(effect)](const std::string&) {
      Trace(callback);
      effect();
    });
  };
  on("OnInterstitialLoadSucceeded", [this] {
    LoadSucceeded(interstitial_);
    Raise(InterstitialCachedSuccessfulEvent);
  });
  on("OnInterstitialLoadFailed", [this] {
    // This must come first: it clears inFlight, without which StartLoading would return at once,
    // and doubles the delay the new wait uses.
    LoadFailed(interstitial_);
    Raise(InterstitialCachedFailEvent);
    if (shouldAutoloadInterstitials_) StartLoading(interstitial_);
  });
  on("OnInterstitialOpened", [this] { Raise(InterstitialDisplayEvent, interstitial_.unitId); });
  on("OnInterstitialClicked", [this] { Raise(InterstitialClickedEvent); });
  on("OnInterstitialClosed", [this] {
    interstitialOnScreen_ = false;
    Raise(EndOfAdEvent);
    if (shouldAutoloadInterstitials_) StartLoading(interstitial_);
  });
  on("OnInterstitialFailed", [this] {
    interstitialOnScreen_ = false;
    Raise(AdFailEvent);
  });
  on("OnVideoLoadSucceeded", [this] {
    LoadSucceeded(video_);
    Raise(VideoCachedSuccessfulEvent);
  });
  on("OnVideoLoadFailed", [this] {
    LoadFailed(video_);
    Raise(VideoCachedFailEvent);
    StartLoading(video_);
  });
  on("OnVideoOpened", [this] { Raise(VideoDisplayEvent, video_.unitId); });
  on("OnVideoClicked", [this] { Raise(VideoClickEvent); });
  // The close only starts the next load; the outcome is reported by the cancelled, rewarded or
  // failed callback.
  on("OnVideoClosed", [this] { StartLoading(video_); });
  on("OnVideoFinished", [] {});
  on("OnVideoCancelled", [this] { Raise(VideoCaneceledEvent); });
  on("OnVideoRewarded", [this] { Raise(VideoSuccessEvent); });
  on("OnVideoFailed", [this] { Raise(VideoFailEvent, video_.unitId); });
  on("OnBannerLoadSucceeded", [this] { OnBannerLoadSucceeded(); });
  // No retry is started; clearing the mark lets the next ShowBanner load again.
  on("OnBannerLoadFailed", [this] { bannerLoading_ = false; });
  on("OnBannerOpened", [this] { Raise(BannerShowEvent); });
  on("OnBannerClicked", [this] { Raise(ClickOnBannerEvent, bannerId_); });
  on("OnBannerClosed", [this] { Raise(BannerHideEvent); });
  on("OnBannerFailed", [this] { Raise(BannerIsNotShownEvent); });
}

void HuaweiAdsService::OnDestroy() {
  if (native_) ReleaseProxy<HuaweiAdsComponent>(sceneObjectName_);
}

// Loading

bool HuaweiAdsService::IsLoaded(const Loading& loading) const { return native_ && ((*native_).*loading.isLoaded)(); }

// The rewarded video has no native query for a running load, so only inFlight tells for it; for
// interstitials either sign is enough.
bool HuaweiAdsService::IsLoading(const Loading& loading) const {
  return loading.inFlight || (native_ && loading.isLoading && ((*native_).*loading.isLoading)());
}

void HuaweiAdsService::StartLoading(Loading& loading) {
  // The waiting mark keeps repeated readiness queries from piling up waits: however often
  // IsVideoAvailable is asked during the first 0.5 s, one wait runs.
  if (!native_ || loading.unitId.empty() || loading.waiting || IsLoading(loading) || IsLoaded(loading)) return;
  HuaweiAdsComponent* proxy = proxy_.Get();
  if (!proxy) {
    Halvorn::Log::ErrorFormat("{0}: its callback object {1} is gone: no {2} will load", ObjectName, sceneObjectName_,
                              loading.kind);
    return;
  }
  loading.waiting = true;
  // The routine holds a reference to a member of this service, so the wait must not outlive it.
  // LoadNow checks again at the end, since a direct LoadNow may have started or finished a load
  // meanwhile.
  proxy->StartRoutine(ProviderWaits::AfterSecondsRealtime(loading.delay, [this, &loading] {
    loading.waiting = false;
    LoadNow(loading);
  }));
}

void HuaweiAdsService::LoadNow(Loading& loading) {
  if (!native_ || loading.unitId.empty() || IsLoading(loading) || IsLoaded(loading)) return;
  loading.inFlight = true;
  ((*native_).*loading.load)();
}

void HuaweiAdsService::LoadSucceeded(Loading& loading) {
  loading.inFlight = false;
  loading.delay = FirstLoadDelaySeconds;
}

void HuaweiAdsService::LoadFailed(Loading& loading) {
  loading.inFlight = false;
  // Three failures in a row take the wait from 0.5 s to 1, 2 and then 4 s; the next load that
  // fills sets it back.
  loading.delay *= 2;
}

// Interstitials

void HuaweiAdsService::StartCachingInterstitial() {
  Trace("StartCachingInterstitial");
  // Skips the delay, even while a wait is running; when that wait ends, it does nothing if this
  // load is still in flight or has filled.
  LoadNow(interstitial_);
}

bool HuaweiAdsService::IsInterstitialReady(const std::string&) {
  Trace("IsInterstitialReady");
  if (IsLoaded(interstitial_)) return true;
  StartLoading(interstitial_);
  return false;
}

void HuaweiAdsService::ShowAdWithLocation(const std::string&) {
  Trace("ShowAdWithLocation");
  if (interstitialOnScreen_) return;  // one on screen: the second request is ignored
  if (IsLoaded(interstitial_)) {
    // Marked before the native call, so a callback that comes during it finds the mark set and can
    // clear it.
    interstitialOnScreen_ = true;
    native_->ShowInterstitial();
    return;
  }
  // A show that cannot start still ends, a frame later.
  LoadNow(interstitial_);
  frameCalls_.Post([this] { Raise(AdFailEvent); });
}

// Rewarded videos

bool HuaweiAdsService::IsVideoAvailable(const std::string&) {
  Trace("IsVideoAvailable");
  if (IsLoaded(video_)) return true;
  StartLoading(video_);
  return false;
}

bool HuaweiAdsService::IsVideoShowed() {
  Trace("IsVideoShowed");
  return native_ && native_->IsRewardedVideoShown();
}

void HuaweiAdsService::ShowVideo(const std::string&) {
  Trace("ShowVideo");
  if (IsLoaded(video_)) {
    native_->ShowRewardedVideo();
    return;
  }
  // Ended as a failed video, a frame later rather than inside the request.
  StartLoading(video_);
  frameCalls_.Post([this] { Raise(VideoFailEvent, video_.unitId); });
}

// Banner

void HuaweiAdsService::ShowBanner() {
  Trace("ShowBanner");
  if (!native_ || bannerId_.empty()) return;
  // Recorded before anything loads, because the load callback shows the banner only while it is
  // wanted.
  bannerWanted_ = true;
  if (native_->IsBannerLoaded()) {
    native_->ShowBanner();
  } else if (!bannerLoading_) {
    bannerLoading_ = true;
    native_->LoadBanner();
  }
}

void HuaweiAdsService::OnBannerLoadSucceeded() {
  bannerLoading_ = false;
  // Hidden while it loaded: it stays hidden until it is wanted again.
  if (bannerWanted_) native_->ShowBanner();
}

void HuaweiAdsService::HideBanner() {
  Trace("HideBanner");
  bannerWanted_ = false;
  if (native_) native_->HideBanner();
}

void HuaweiAdsService::RegisterTypes() {
  Engine::Types::Register<HuaweiAdsService>("Tarnwick.HyperCasual.HuaweiAdsService").Base<Engine::Component>();
}

}  // namespace Tarnwick::HyperCasual
