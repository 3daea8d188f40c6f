#pragma once
// The full-screen mechanisms under test: both on objects of the scene, over a scripted provider
// (not yet handed over) and scripted cross-promotion, their one-frame waits on the started scene
// host, and a stamped record of every event they raise.

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "publisher/ads/InterstitialMechanism.h"
#include "publisher/ads/RewardedMechanism.h"
#include "tests/publisher/ads/AdsFixture.h"
#include "tests/support/ScriptedAdsProvider.h"
#include "tests/support/ScriptedCrossPromoAds.h"

namespace Tarnwick::HyperCasual::Testing {

class MechanismTest : public AdsTest {
 protected:
  MechanismTest() {
    for (FullscreenAdMechanism* mechanism :
         {static_cast<FullscreenAdMechanism*>(&interstitial_), static_cast<FullscreenAdMechanism*>(&rewarded_)}) {
      mechanism->SetSceneHost(HostSource());
      mechanism->SetCrossPromoAds(crossPromo_);
    }
    Stamp(interstitial_.InterstitialDisplayEvent, "display");
    Stamp(interstitial_.InterstitialCloseEvent, "close");
    Stamp(interstitial_.InterstitialClickEvent, "click");
    Stamp(interstitial_.InterstitialFailEvent, "fail");
    Stamp(rewarded_.VideoCachedSuccessfulEvent, "video cached");
    Stamp(rewarded_.VideoDisplayEvent, "video display");
    Stamp(rewarded_.VideoSuccessEvent, "video success");
    Stamp(rewarded_.VideoFailEvent, "video fail");
    Stamp(rewarded_.VideoCanceledEvent, "video cancel");
    Stamp(rewarded_.VideoClickEvent, "video click");
    RunFrames(1);
  }
  // The packaged intervals (no remote values are fetched), then both mechanisms read them.
  void StartWithIntervals(const PropertyListValues& values) {
    DEVID::SetConfiguration(values);
    interstitial_.Initialize();
    rewarded_.Initialize();
  }
  void HandOverProvider() {
    interstitial_.SetAdsProvider(&provider_);
    rewarded_.SetAdsProvider(&provider_);
  }
  void SetCrossPromoAvailable(bool available) {
    crossPromo_->SetAvailable(AdUnit::Interstitial, available);
    crossPromo_->SetAvailable(AdUnit::Rewarded, available);
  }

  std::shared_ptr<ScriptedCrossPromoAds> crossPromo_ = std::make_shared<ScriptedCrossPromoAds>();
  ScriptedAdsProvider& provider_ = Engine::GameObject::Create("Provider").AddComponent<ScriptedAdsProvider>();
  InterstitialMechanism& interstitial_ =
      Engine::GameObject::Create("InterstitialMechanism").AddComponent<InterstitialMechanism>();
  RewardedMechanism& rewarded_ = Engine::GameObject::Create("RewardedMechanism").AddComponent<RewardedMechanism>();
};

}  // namespace Tarnwick::HyperCasual::Testing
