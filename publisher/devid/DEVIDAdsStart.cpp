// The ads provider's start: scheduled once attribution exists, after the first remote fetch when so
// configured; then one frame, the first session's deep-link wait and the conversion data; then
// the provider the storefront and "ads_mediation" choose, handed to the three mechanisms.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/TypeText.h"
#include "framework/core/Core.h"
#include "framework/core/services/IConsentService.h"
#include "publisher/ads/BannerMechanism.h"
#include "publisher/ads/InterstitialMechanism.h"
#include "publisher/ads/RewardedMechanism.h"
#include "publisher/ads/huawei/HuaweiAdsService.h"
#include "publisher/ads/ironsource/IronSourceProvider.h"
#include "publisher/ads/mopub/MoPubProvider.h"
#include "publisher/attribution/AppsFlyerProvider.h"
#include "publisher/config/Switches.h"
#include "publisher/device/AndroidUtils.h"
#include "publisher/devid/DEVID.h"
#include "publisher/devid/DEVIDState.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"

namespace Tarnwick::HyperCasual {

using Halvorn::Privacy::ConsentStatus;
using Halvorn::Privacy::ConsentType;
using Halvorn::Privacy::IConsentService;

// Either starts the wait routine now or leaves that to the fetch handlers. It sets adsInitialized_
// but does not test it, so the caller has to, or a second routine would start.
void DEVID::ScheduleAds() {
  // On a device with only Huawei's services no fetch ever ends: the ads go ahead without it.
  if (SwitchIsOn(Switches::InitializeAfterRemoteConfig) && !FirebaseRemoteConfig::FirebaseConfigFetched() &&
      !AndroidUtils::IsHmsOnly()) {
    // Subscribed once, however many checks run meanwhile.
    if (fetchSucceeded_.Connected()) return;
    // A failed fetch continues the start exactly as a successful one does: the outcome decides
    // when the ads start, not whether they do.
    fetchSucceeded_ =
        FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent.Connect([this] { WaitForFetchConfig(); });
    fetchFailed_ = FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent.Connect([this] { WaitForFetchConfig(); });
    return;
  }
  adsInitialized_ = true;
  StartRoutine(WaitBeforeInitAdsProvider());
}

void DEVID::WaitForFetchConfig() {
  fetchSucceeded_.Disconnect();
  fetchFailed_.Disconnect();
  // A further ScheduleAds call may have passed the gate while the fetch was pending and started
  // the routine already.
  if (adsInitialized_) return;
  adsInitialized_ = true;
  StartRoutine(WaitBeforeInitAdsProvider());
}

float DEVID::DeepLinkWaitSeconds() const {
  const std::string text = GetLocalParameter(DeepLinkWaitTimeKey);
  float seconds = 0;
  // "4.5" gives 4.5 and "0" is accepted as no wait, while an empty text, "abc" or "-1" gives the
  // default of 6. The value is the packaged one, so a remote value cannot change the wait.
  if (text.empty() || !Engine::TypeText::Parse(text, seconds) || !std::isfinite(seconds) || seconds < 0)
    return DefaultDeepLinkWaitSeconds;
  return seconds;
}

Engine::Routine DEVID::WaitBeforeInitAdsProvider() {
  co_yield Engine::EndOfFrame{};
  if (isFirstSession_ && SwitchIsOn(Switches::WaitForDeeplink))
    co_yield Engine::WaitForSecondsRealtime{DeepLinkWaitSeconds()};
  // Looked up after the waits, because the component may have gone in the meantime. Without
  // attribution no provider is created.
  AppsFlyerProvider* attribution = appsFlyer_.Get();
  if (!attribution) co_return;
  // When the data is not there yet, its event starts the provider; this wait has no time limit.
  if (attribution->HasConversionData())
    InitAds();
  else
    conversionReceived_ = attribution->ReceivedConversionData.Connect([this] { InitAds(); });
}

void DEVID::InitAds() {
  conversionReceived_.Disconnect();
  DEVIDState& state = DEVIDState::Current();
  const auto consent = Core::GetService<IConsentService>();
  if (!consent || state.initializationComplete) return;
  // Set before the event is raised, so a handler that leads back here stops at the check above.
  // Handlers therefore read InitializationComplete() as true while AdsProvider() is still null.
  state.initializationComplete = true;
  InitializationStartEvent.Raise();

  const bool autoInterstitialCaching = !SwitchIsOn(Switches::ManualInterstitialCaching);
  const std::string mediation = GetParameter(AdsMediationKey);
  IAdsProvider* provider = nullptr;
  std::vector<std::string> ids;
  // The storefront outranks the setting: on AppGallery even "MP" gives the Huawei provider, with
  // an empty id list. Elsewhere "MP" gives MoPub, and any other value, the empty one included,
  // gives IronSource.
  if (AndroidUtils::GetCurrentStorefront() == AndroidUtils::Storefront::HuaweiAppGallery) {
    provider = &AddChild<HuaweiAdsService>(HuaweiAdsService::ObjectName, false);
  } else if (mediation == MoPubMediation) {
    provider = &AddChild<MoPubProvider>(MoPubProvider::ObjectName, false);
    // The ids are told apart by position alone: rewarded, interstitial, banner.
    ids = {GetLocalParameter("MoPub_rewarded"), GetLocalParameter("MoPub_interstitial"),
           GetLocalParameter("MoPub_banner")};
  } else {
    provider = &AddChild<IronSourceProvider>(IronSourceProvider::ObjectName, false);
    ids = {GetLocalParameter("IronSource_id")};
  }
  adsProvider_ = dynamic_cast<Engine::Component*>(provider);
  // Consent, the banner relay and the mediation name are all in place before Initialize runs. Any
  // status other than Granted, an unanswered one included, is passed as false.
  provider->SetConsent(consent->GetConsentStatus(ConsentType::PrivacyPolicy) == ConsentStatus::Granted);
  providerBannerShown_ = provider->BannerShowEvent.Connect([] { BannerDisplayEvent.Raise(); });
  AppsFlyerProvider::SetAdditionalData({{"mediation", mediation.empty() ? std::string(DefaultMediation) : mediation}});
  provider->Initialize(ids, autoInterstitialCaching);
  // The mechanisms receive the provider after it was initialized. The banner mechanism may be
  // absent, but the other two must exist by now.
  if (BannerMechanism* banner = Banner()) banner->SetAdsProvider(provider);
  Interstitials()->SetAdsProvider(provider);
  Rewarded()->SetAdsProvider(provider);
}

}  // namespace Tarnwick::HyperCasual
