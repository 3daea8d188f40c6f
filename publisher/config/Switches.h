#pragma once
// The on/off switches among the publisher layer's text settings, and the one rule each follows.
// A switch is on for the exact text "TRUE" unless its reader changes the letter case:
//   ExactlyTrue        on for "TRUE" only ("true", " TRUE" are off);
//   TrueInAnyCase      on for "true" in any letter case (a reader that upper-cases the text and
//                      compares with "TRUE", or lower-cases it and compares with "true");
//   UnlessFalseInAnyCase  on unless the text is "false" in any letter case (so an absent or empty
//                      setting leaves it on).
// No rule trims white space. Readers take a switch through SwitchIsOn(setting), never by
// comparing the text themselves, so every key's rule is the one recorded below.

#include <array>
#include <string_view>

namespace Tarnwick::HyperCasual {

enum class SwitchRule { ExactlyTrue, TrueInAnyCase, UnlessFalseInAnyCase };

// Where a switch's text comes from: the packaged configuration only, or the fetched remote value
// when it is not empty, else the packaged one.
enum class SwitchSource { Packaged, RemoteThenPackaged };

struct SwitchSetting {
  std::string_view key;
  SwitchRule rule;
  SwitchSource source;
};

bool IsExactlyTrue(std::string_view text);
bool IsTrueInAnyCase(std::string_view text);
bool IsFalseInAnyCase(std::string_view text);
// Whether `text` turns a switch of this rule on.
bool SwitchIsOn(SwitchRule rule, std::string_view text);
// Reads the setting's text from its source and applies its rule. After the layer was destroyed
// every text reads as empty, so ExactlyTrue and TrueInAnyCase switches are off and
// UnlessFalseInAnyCase ones on.
bool SwitchIsOn(const SwitchSetting& setting);

namespace Switches {

// The ads provider waits for the first remote-configuration fetch to end.
inline constexpr SwitchSetting InitializeAfterRemoteConfig{"initialize_after_remote_config", SwitchRule::ExactlyTrue,
                                                           SwitchSource::Packaged};
// On the first session the ads provider start waits for a deep link.
inline constexpr SwitchSetting WaitForDeeplink{"wait_for_deeplink", SwitchRule::ExactlyTrue, SwitchSource::Packaged};
// The ads provider does not load interstitials by itself.
inline constexpr SwitchSetting ManualInterstitialCaching{"manual_interstitial_caching", SwitchRule::ExactlyTrue,
                                                         SwitchSource::Packaged};
// The IronSource provider sends no impression reports (its "ad_impression" events still go).
inline constexpr SwitchSetting DisableSendingImpressionDataIronSource{
    "DEVID_DISABLE_SENDING_IMPRESSION_DATA_IS", SwitchRule::ExactlyTrue, SwitchSource::RemoteThenPackaged};
// The revenue-based conversion reporter replaces the default one.
inline constexpr SwitchSetting MidCore{"HC_MidCore", SwitchRule::TrueInAnyCase, SwitchSource::Packaged};
// Switches the conversion reporter off.
inline constexpr SwitchSetting UseAttributionSkAdNetwork{"HC_USE_AF_SKADNETWORK", SwitchRule::TrueInAnyCase,
                                                         SwitchSource::Packaged};
// Off ("FALSE") suppresses the review-mode advertising-identifier request.
inline constexpr SwitchSetting ShowIdfaPopup{"DEVID_SHOW_IDFA_POPUP", SwitchRule::UnlessFalseInAnyCase,
                                             SwitchSource::RemoteThenPackaged};
// The Huawei ads SDK runs in its test mode.
inline constexpr SwitchSetting HuaweiAdsTestMode{"HUAWEI_ADS_TEST_MODE", SwitchRule::TrueInAnyCase,
                                                 SwitchSource::Packaged};
// The device counts as having only Huawei's services.
inline constexpr SwitchSetting ForceHms{"FORCE_HMS", SwitchRule::TrueInAnyCase, SwitchSource::Packaged};

inline constexpr std::array All{InitializeAfterRemoteConfig,
                                WaitForDeeplink,
                                ManualInterstitialCaching,
                                DisableSendingImpressionDataIronSource,
                                MidCore,
                                UseAttributionSkAdNetwork,
                                ShowIdfaPopup,
                                HuaweiAdsTestMode,
                                ForceHms};

}  // namespace Switches
}  // namespace Tarnwick::HyperCasual
