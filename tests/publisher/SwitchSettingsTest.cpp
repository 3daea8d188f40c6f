// Every on/off switch among the publisher layer's settings: each key under the rule its readers
// must follow, read from its source through the code that reads it, over the texts that tell the
// rules apart. A switch added to the layer without a case here fails the coverage check.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "publisher/ads/huawei/HuaweiAdsService.h"
#include "publisher/attribution/ConversionReporter.h"
#include "publisher/config/Switches.h"
#include "publisher/device/AndroidUtils.h"
#include "publisher/devid/DEVID.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedHuaweiAds.h"
#include "tests/support/ScriptedPublisherNatives.h"

namespace Tarnwick::HyperCasual {
namespace {

// The texts each rule turns on; every other text of Texts() turns it off.
std::vector<std::string> OnTexts(SwitchRule rule) {
  switch (rule) {
    case SwitchRule::ExactlyTrue:
      return {"TRUE"};
    case SwitchRule::TrueInAnyCase:
      return {"TRUE", "true", "True", "tRUE"};
    case SwitchRule::UnlessFalseInAnyCase:
      return {"TRUE", "true", "True", "tRUE", " TRUE", "TRUE ", " FALSE", "", "yes", "1", "0", "no"};
  }
  return {};
}

std::vector<std::string> Texts() {
  return {"TRUE",  "true",   "True", "tRUE", " TRUE", "TRUE ", "FALSE", "false",
          "False", " FALSE", "",     "yes",  "1",     "0",     "no"};
}

bool TurnsOn(SwitchRule rule, const std::string& text) {
  const auto on = OnTexts(rule);
  return std::find(on.begin(), on.end(), text) != on.end();
}

struct SwitchCase {
  const char* name;
  const char* key;
  SwitchRule rule;
  SwitchSource source;
  // The layer's own reader of the switch where one can be driven alone; else the switch reader.
  std::function<bool()> read;
};
std::string CaseName(const SwitchCase& c) { return c.name; }
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// The device counts as Huawei-only only through the switch: the native answer is no.
bool HmsOnlyByForcing() {
  Halvorn::Testing::ScriptedDeviceUtilities utilities(false, "DEU");
  AndroidUtils::ResetForTests();
  return AndroidUtils::IsHmsOnly();
}

// The reporter the start makes is the mid-core one.
bool MidCoreReporterChosen() {
  return dynamic_cast<MidCoreConversionReporter*>(&ConversionReporter::Create()) != nullptr;
}
bool ConversionReporterOff() { return !ConversionReporter::Create().Enabled(); }

// The test mode the Huawei ads service starts its native SDK in.
bool HuaweiTestModeAtStart() {
  Halvorn::Testing::ScriptedHuaweiAds huawei;
  Engine::GameObject& object = Engine::GameObject::Create(HuaweiAdsService::ObjectName);
  object.AddComponent<HuaweiAdsService>().Initialize({}, false);
  const auto calls = huawei.CallsOf("setTestMode");
  Engine::Object::Destroy(object);
  return calls.size() == 1 && calls[0].arguments == std::vector<std::string>{"true"};
}

const std::vector<SwitchCase>& Cases() {
  static const std::vector<SwitchCase> cases{
      {"InitializeAfterRemoteConfig",
       "initialize_after_remote_config",
       SwitchRule::ExactlyTrue,
       SwitchSource::Packaged,
       {}},
      {"WaitForDeeplink", "wait_for_deeplink", SwitchRule::ExactlyTrue, SwitchSource::Packaged, {}},
      {"ManualInterstitialCaching", "manual_interstitial_caching", SwitchRule::ExactlyTrue, SwitchSource::Packaged, {}},
      {"IronSourceImpressionReportsOff",
       "DEVID_DISABLE_SENDING_IMPRESSION_DATA_IS",
       SwitchRule::ExactlyTrue,
       SwitchSource::RemoteThenPackaged,
       {}},
      {"MidCoreConversionReporter", "HC_MidCore", SwitchRule::TrueInAnyCase, SwitchSource::Packaged,
       MidCoreReporterChosen},
      {"ConversionReporterOff", "HC_USE_AF_SKADNETWORK", SwitchRule::TrueInAnyCase, SwitchSource::Packaged,
       ConversionReporterOff},
      {"ReviewModeIdfaPopup",
       "DEVID_SHOW_IDFA_POPUP",
       SwitchRule::UnlessFalseInAnyCase,
       SwitchSource::RemoteThenPackaged,
       {}},
      {"HuaweiAdsTestMode", "HUAWEI_ADS_TEST_MODE", SwitchRule::TrueInAnyCase, SwitchSource::Packaged,
       HuaweiTestModeAtStart},
      {"ForcedHuaweiOnlyDevice", "FORCE_HMS", SwitchRule::TrueInAnyCase, SwitchSource::Packaged, HmsOnlyByForcing},
  };
  return cases;
}

const SwitchSetting* Recorded(std::string_view key) {
  for (const SwitchSetting& setting : Switches::All)
    if (setting.key == key) return &setting;
  return nullptr;
}

class SwitchSettingsTest : public Testing::PublisherTest, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  bool Read() const {
    if (GetParam().read) return GetParam().read();
    const SwitchSetting* setting = Recorded(GetParam().key);
    return setting && SwitchIsOn(*setting);
  }
  void SetPackaged(const std::string& text) const {
    DEVID::SetConfiguration(PropertyListValues{{GetParam().key, text}});
  }
  void SetRemote(const std::string& text) const {
    FirebaseRemoteConfig::EnsureInstance().ConfigJsonReceiver("{\"" + std::string(GetParam().key) + "\": \"" + text +
                                                              "\"}");
  }
};

TEST_P(SwitchSettingsTest, RecordedWithItsRuleAndSource) {
  const SwitchSetting* setting = Recorded(GetParam().key);
  ASSERT_NE(setting, nullptr) << GetParam().key << " is not among the layer's switches";
  EXPECT_EQ(setting->rule, GetParam().rule);
  EXPECT_EQ(setting->source, GetParam().source);
}

TEST_P(SwitchSettingsTest, PackagedTextTurnsItOnByItsRule) {
  for (const std::string& text : Texts()) {
    SetPackaged(text);
    EXPECT_EQ(Read(), TurnsOn(GetParam().rule, text)) << "packaged '" << text << "'";
  }
  DEVID::SetConfiguration(PropertyListValues{});
  EXPECT_EQ(Read(), TurnsOn(GetParam().rule, "")) << "absent";
  DEVID::SetConfiguration(std::nullopt);
  EXPECT_EQ(Read(), TurnsOn(GetParam().rule, "")) << "no packaged configuration";
}

// A remote-first switch follows a non-empty remote text over the packaged one and the packaged
// text when the remote one is empty; a packaged switch ignores the remote value.
TEST_P(SwitchSettingsTest, RemoteTextDecidesOnlyForRemoteFirstSwitches) {
  const bool remoteFirst = GetParam().source == SwitchSource::RemoteThenPackaged;
  for (const std::string& remote : Texts()) {
    for (const std::string& packaged : {std::string("TRUE"), std::string("FALSE")}) {
      SetPackaged(packaged);
      SetRemote(remote);
      const std::string& decides = remoteFirst && !remote.empty() ? remote : packaged;
      EXPECT_EQ(Read(), TurnsOn(GetParam().rule, decides))
          << "remote '" << remote << "', packaged '" << packaged << "'";
    }
  }
}

TEST_P(SwitchSettingsTest, ReadsAsEmptyOnceTheLayerIsDestroyed) {
  SetPackaged(TurnsOn(GetParam().rule, "") ? "FALSE" : "TRUE");
  DEVID::MarkDestroyed();
  EXPECT_EQ(Read(), TurnsOn(GetParam().rule, ""));
}

INSTANTIATE_TEST_SUITE_P(EveryKey, SwitchSettingsTest, ::testing::ValuesIn(Cases()), Halvorn::Testing::NameOfCase{});

TEST(SwitchSettingsCoverage, EverySwitchOfTheLayerHasACase) {
  for (const SwitchSetting& setting : Switches::All) {
    const bool covered =
        std::any_of(Cases().begin(), Cases().end(), [&](const SwitchCase& c) { return setting.key == c.key; });
    EXPECT_TRUE(covered) << std::string(setting.key) << " has no case in the switch table";
  }
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
