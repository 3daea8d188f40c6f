#pragma once
// What the interstitial and rewarded mechanisms share: request by request, a full-screen ad comes
// from the ads provider or from cross-promotion. Every N-th ad is a cross-promotion ad (N is the
// remote interval: below 0 no cross-promotion at all, 0 cross-promotion only when the provider has
// nothing), and a cross-promotion ad also fills in when the provider has nothing ready. A request
// that neither source can serve fails one frame later. A scene component under the SDK object;
// main thread.
//
// A cross-promotion ad serves one show. Its first ending report (failed or closed) detaches its
// handlers at once, so a second report of the same show is not heard; the ad leaves the mechanism
// then, and one frame later it is destroyed and the ending event follows. A request while the
// mechanism's cross-promotion ad is on screen is ignored (the ad on screen ends), as a provider
// ignores a second interstitial.

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "publisher/ads/CrossPromoAds.h"
#include "publisher/ads/EndOfFrameCalls.h"
#include "publisher/ads/IAdsProvider.h"

namespace Tarnwick::HyperCasual {

class FullscreenAdMechanism : public Engine::Component {
 public:
  // Reads the interval now and again after every successful remote fetch.
  void Initialize();
  // The interval from the remote value (else the packaged one): an empty text keeps it, a text
  // that is no 32-bit integer makes it -1, a value above 0 loads a cross-promotion ad when none is
  // loaded.
  void GetConfiguration();

  // The provider: only the first non-null one counts, and its events are relayed from then on. A
  // provider must be a scene component; one that is not is refused with an error.
  void SetAdsProvider(IAdsProvider* provider);
  IAdsProvider* AdsProvider() const;
  // Where cross-promotion ads come from: the framework's service unless another is given; none
  // means cross-promotion is unavailable.
  void SetCrossPromoAds(std::shared_ptr<ICrossPromoAds> crossPromo) { crossPromo_ = std::move(crossPromo); }
  // The scene host the one-frame waits run on; the framework's own when not given.
  void SetSceneHost(EndOfFrameCalls::HostSource hostSource);

  // Destroys a loaded cross-promotion ad.
  void OnDestroy() override;

  int CrossPromoInterval() const { return interval_; }
  int NormalAdsCounter() const { return normalAdsCounter_; }
  const std::string& LastPlacement() const { return lastPlacement_; }

 protected:
  FullscreenAdMechanism(std::string remoteKey, AdUnit unit);

  // The show steps: cross-promotion turn, provider, cross-promotion fallback, a miss one frame
  // later.
  void Show(const std::string& placement);
  // A cross-promotion ad is loaded or can be loaded now (loading it): the interval is 0 or more
  // and the service has one.
  bool IsCrossPromoReady();
  // Loads the next cross-promotion ad when none is loaded and the interval allows.
  void LoadCrossPromoAd();
  void PostAtEndOfNextFrame(std::function<void()> call) { frameCalls_.Post(std::move(call)); }

  virtual bool ProviderReady(IAdsProvider& provider, const std::string& placement) = 0;
  virtual void ProviderShow(IAdsProvider& provider, const std::string& placement) = 0;
  virtual void RelayProviderEvents(IAdsProvider& provider, Engine::ConnectionGroup& relays) = 0;
  // Accepts the loaded ad (the rewarded mechanism takes only a rewarded one).
  virtual bool Accepts(const ICrossPromoAd& ad) const = 0;
  // Neither source could serve the request for `placement`; called one frame after it.
  virtual void OnMiss(const std::string& placement) = 0;
  virtual void OnCrossPromoShown() = 0;
  virtual void OnCrossPromoClicked() = 0;
  // The ad's show for `placement` ended (`failed`: it could not show); called one frame after its
  // report, with the ad, which this call destroys through Release.
  virtual void OnCrossPromoEnded(const std::shared_ptr<ICrossPromoAd>& ad, bool failed,
                                 const std::string& placement) = 0;
  static void Release(const std::shared_ptr<ICrossPromoAd>& ad);

 private:
  bool ShowCrossPromo();
  void OnAdEnded(bool failed);

  std::string remoteKey_;
  AdUnit unit_;
  int normalAdsCounter_ = 0;
  int interval_ = -1;
  std::shared_ptr<ICrossPromoAd> crossPromoAd_;
  bool crossPromoOnScreen_ = false;
  std::string lastPlacement_;
  // Providers are scene components: a weak handle, read as the interface.
  Engine::Handle<Engine::Component> provider_;
  std::shared_ptr<ICrossPromoAds> crossPromo_;
  Engine::ConnectionGroup adHandlers_;
  Engine::ConnectionGroup providerRelays_;
  Engine::ScopedConnection fetchSucceeded_;
  EndOfFrameCalls frameCalls_;
};

}  // namespace Tarnwick::HyperCasual
