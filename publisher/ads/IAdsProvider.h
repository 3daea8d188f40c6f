#pragma once
// The one contract between the ad mechanisms and a mediation SDK. Every provider is a scene
// component (it derives from Engine::Component as well), lives under the SDK object for the rest
// of the process, and keeps these rules:
// - Ads are loaded ahead of time. Readiness questions answer at once, never block, and a negative
//   answer starts a load (at most one per full-screen kind in flight).
// - A requested show ends with exactly one ending event, at least one frame after the request:
//   an interstitial with EndOfAdEvent or AdFailEvent, a rewarded video with VideoSuccessEvent,
//   VideoCaneceledEvent or VideoFailEvent, each preceded by its display event when it was shown.
// - One full-screen ad at a time: an interstitial asked for while one is on screen is ignored
//   (no event at all); only the ad on screen ends. An interstitial is asked for only after
//   IsInterstitialReady answered true; a video may be asked for any time, and without one ready
//   it ends with VideoFailEvent one frame later.
// - Every event is raised on the main thread, never inside the call that caused it.

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace Tarnwick::HyperCasual {

class IAdsProvider : public Engine::EventSource<IAdsProvider> {
 public:
  virtual ~IAdsProvider() = default;

  // An interstitial that was being shown failed.
  Engine::Event<IAdsProvider> AdFailEvent;
  // A shown interstitial closed.
  Engine::Event<IAdsProvider> EndOfAdEvent;
  Engine::Event<IAdsProvider> InterstitialCachedSuccessfulEvent;
  Engine::Event<IAdsProvider> InterstitialCachedFailEvent;
  // An interstitial is displayed, with the placement it was shown for.
  Engine::Event<IAdsProvider, std::string> InterstitialDisplayEvent;
  Engine::Event<IAdsProvider> InterstitialClickedEvent;
  // An interstitial load is being requested.
  Engine::Event<IAdsProvider> GetInterstitialRequestEvent;
  // A rewarded video is available.
  Engine::Event<IAdsProvider> VideoCachedSuccessfulEvent;
  // A rewarded video load failed, or none is available.
  Engine::Event<IAdsProvider> VideoCachedFailEvent;
  Engine::Event<IAdsProvider, std::string> VideoDisplayEvent;
  // A rewarded video ended with its reward.
  Engine::Event<IAdsProvider> VideoSuccessEvent;
  // A rewarded video was not shown or failed to play, with the placement it was asked for.
  Engine::Event<IAdsProvider, std::string> VideoFailEvent;
  // A rewarded video ended without its reward.
  Engine::Event<IAdsProvider> VideoCaneceledEvent;
  Engine::Event<IAdsProvider> VideoClickEvent;
  // A rewarded video show is being requested.
  Engine::Event<IAdsProvider> GetVideoRequestEvent;
  // A banner is shown (or loaded).
  Engine::Event<IAdsProvider> BannerShowEvent;
  Engine::Event<IAdsProvider> BannerHideEvent;
  // A banner failed to load.
  Engine::Event<IAdsProvider> BannerIsNotShownEvent;
  // A banner was clicked, with the provider's name.
  Engine::Event<IAdsProvider, std::string> ClickOnBannerEvent;

  // The identifiers are the provider's own (ad units or an application key). SetConsent comes
  // before Initialize.
  virtual void Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) = 0;
  virtual void SetConsent(bool hasConsent) = 0;
  virtual void StartCachingInterstitial() = 0;
  virtual bool IsInterstitialReady(const std::string& placement) = 0;
  virtual void ShowAdWithLocation(const std::string& placement) = 0;
  virtual bool IsVideoAvailable(const std::string& placement) = 0;
  // A rewarded video is on screen.
  virtual bool IsVideoShowed() = 0;
  virtual void ShowVideo(const std::string& placement) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
};

}  // namespace Tarnwick::HyperCasual
