#pragma once
// The publisher layer started over the real framework, headless: a real store file in a fresh
// folder, the real consent service asking through scripted views, the real cross-promotion service
// over a scripted waterfall source (which offers nothing unless a test feeds it), the framework's
// scene host and the Firebase services over scripted native classes, scripted attribution and
// Huawei Ads classes and IronSource SDK, and the publisher's packaged settings given per test. Every
// static state of the layer is reset before and after each test.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/device/AdvertisingIdentifier.h"
#include "engine/device/Device.h"
#include "engine/device/IDeviceInfo.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/core/services/IConsentService.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/localization/LocalizationTypes.h"
#include "framework/privacy/PrivacyTypes.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"
#include "framework/privacy/service/IConsentView.h"
#include "publisher/PublisherTypes.h"
#include "publisher/ads/MediationSdks.h"
#include "publisher/attribution/ConversionReporter.h"
#include "publisher/devid/DEVID.h"
#include "publisher/native/CrashlyticsNative.h"
#include "publisher/native/InAppMessagingNative.h"
#include "tests/framework/crosspromo/ScriptedWaterfallsSource.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/DataServiceFixture.h"
#include "tests/support/ScriptedFacebookSdk.h"
#include "tests/support/ScriptedHuaweiAds.h"
#include "tests/support/ScriptedIronSourceSdk.h"
#include "tests/support/ScriptedMoPubSdk.h"
#include "tests/support/ScriptedPublisherNatives.h"

namespace Tarnwick::HyperCasual::Testing {

using Halvorn::Privacy::ConsentStatus;
using Halvorn::Privacy::ConsentType;

// What the scripted consent view answers, and what it was asked.
struct ConsentScript {
  // The status each asked type is given; a type not listed keeps its present status.
  std::map<ConsentType, ConsentStatus> answers;
  // The masks of the types each showing served, in order.
  std::vector<ConsentType> shown;
};

inline ConsentScript*& CurrentConsentScript() {
  static ConsentScript* script = nullptr;
  return script;
}

template <ConsentType Supported>
class ScriptedConsentView final : public Halvorn::Privacy::IConsentView {
 public:
  ConsentType SupportedConsentTypes() const override { return Supported; }
  Halvorn::Task<Halvorn::Privacy::ConsentViewResult> Show(Halvorn::Privacy::ConsentStatuses given) override {
    ConsentScript& script = *CurrentConsentScript();
    ConsentType mask = ConsentType::None;
    for (auto& [type, status] : given) {
      mask |= type;
      if (const auto answer = script.answers.find(type); answer != script.answers.end()) status = answer->second;
    }
    script.shown.push_back(mask);
    return Halvorn::Task<Halvorn::Privacy::ConsentViewResult>::FromResult(
        Halvorn::Privacy::ConsentViewResult(std::move(given)));
  }
};

// The platform's advertising identifier, answered (tracking allowed) within each request.
class InlineAdvertisingIdentifier final : public Engine::IAdvertisingIdentifierSource {
 public:
  bool RequestAdvertisingIdentifierAsync(Engine::AdvertisingIdentifierHandler handler) override {
    ++requests;
    handler("38400000-8cf0-11bd-b23e-10b96e40000d", true, "");
    return true;
  }
  int requests = 0;
};

using PolicyConsentView =
    ScriptedConsentView<ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling>;
using IdentifierConsentView = ScriptedConsentView<ConsentType::AdvertisingIdentifier>;

// The framework's configuration: the scene host, the data service, and consent asked through the
// scripted views, one for PrivacyPolicy, Analytics and Profiling and one for the advertising
// identifier (whose status the platform's identifier sets), nothing asked automatically.
inline constexpr const char* kDevidFrameworkConfig = R"({
  "diagnostics": {"throwExceptions": false},
  "servicesFacade": {"initializeCoreAutomatically": false, "servicesConfig": {
    "sceneBehaviourHostServiceType": "Halvorn.Hostix.SceneBehaviourHostService",
    "dataServiceType": "Halvorn.Data.DataService",
    "assetsServiceType": "Halvorn.Assets.AssetsService"}},
  "data": {"version": 1, "defaultDataContainerKey": "Local", "defaultLocalDataContainerKey": "Local"},
  "consent": {"consentTypeViewConfigurations": [
      {"consentType": 7, "consentViewTypeName": "Tests.PolicyConsentView", "askForConsentAutomatically": false},
      {"consentType": 8, "consentViewTypeName": "Tests.IdentifierConsentView", "askForConsentAutomatically": false}],
    "consentStatusDataTypeName": "Halvorn.Privacy.Data.PreferencesConsentStatusData"},
  "localization": {"defaultLanguage": "English", "languages": [{"name": "English", "translatedName": "English",
    "cultureInfoName": "en-US", "rightToLeft": false, "isSupported": true}],
    "languageTranslationsCollection": {"english": {}}},
  "CoreAssets": {"timeout": 60000, "temporaryResourcesRetention": 7, "serverConfig": {"url": ""}, "resources": []},
  "CrossPromo": {"waterfallsSource": "Tests.ScriptedWaterfallsSource"}
})";

inline PropertyListValues DevidPackagedSettings() {
  return {{"appId", "com.tarnwick.velmora"}, {"AppsFlyer_appId", "af-app"}, {"AppsFlyer_devKey", "af-key"},
          {"IronSource_id", "is-key"},       {"MoPub_rewarded", "mp-rew"},  {"MoPub_interstitial", "mp-int"},
          {"MoPub_banner", "mp-ban"},        {"Facebook_appId", "fb-app"},  {"ads_mediation", "IS"}};
}

class DevidTest : public Halvorn::Testing::ServiceTest {
 protected:
  DevidTest() {
    CurrentConsentScript() = &consent_;
    Halvorn::Localization::RegisterLocalizationTypes();
    Halvorn::Assets::RegisterAssetsTypes();
    Halvorn::Privacy::RegisterPrivacyTypes();
    Halvorn::CrossPromo::RegisterCrossPromoTypes();
    Engine::Types::Register<Halvorn::Testing::ScriptedWaterfallsSource>(
        Halvorn::Testing::ScriptedWaterfallsSource::TypeName)
        .Implements<Halvorn::CrossPromo::IWaterfallsSource>();
    Halvorn::Testing::ScriptedWaterfallsSource::Reset();
    RegisterPublisherTypes();
    MediationSdks::SetIronSource(ironSource_);
    MediationSdks::SetMoPub(moPub_);
    Engine::Types::Register<PolicyConsentView>("Tests.PolicyConsentView").Implements<Halvorn::Privacy::IConsentView>();
    Engine::Types::Register<IdentifierConsentView>("Tests.IdentifierConsentView")
        .Implements<Halvorn::Privacy::IConsentView>();
    SetDevice("com.tarnwick.velmora");
    Engine::Device::SetAdvertisingIdentifierSource(identifier_);
    // The scripted classes' frame counter lives as long as the test, across scene loads.
    Engine::Object::DontDestroyOnLoad(*Engine::GameObject::Find("ScriptedNativeFrames"));
    configText_ = kDevidFrameworkConfig;
    DEVID::SetConfiguration(DevidPackagedSettings());
    inAppMessaging_.Answer("initialize");
    inAppMessaging_.Answer(Bridge::InAppMessagingNative::CallbackObjectField);
    for (const char* method : {"setAutomaticDataCollectionEnabled", "setMessagesSuppressed", "triggerEvent"})
      inAppMessaging_.Answer(method);
    for (const char* method :
         {"setCustomKey", "logMessage", "setUserId", "logException", "setCrashlyticsCollectionEnabled", "crashTest"})
      crashlytics_.Answer(method);
    activity_.Answer("startActivity");
  }
  ~DevidTest() override {
    Core::ResetForTests();
    ResetPublisherState();
    ConversionReporter::ResetForTests();
    MediationSdks::ResetForTests();
    Halvorn::Testing::ScriptedWaterfallsSource::Reset();
    CurrentConsentScript() = nullptr;
  }

  // An English-speaking device running the build of that application identifier.
  static void SetDevice(const std::string& applicationIdentifier) {
    Engine::DeviceFacts facts;
    facts.systemLanguage = Engine::SystemLanguage::English;
    facts.applicationIdentifier = applicationIdentifier;
    Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
  }
  // The statuses as an earlier run stored them, before the framework starts.
  void StoreConsent(ConsentType type, ConsentStatus status) {
    Engine::Preferences::Store().SetInt(Halvorn::Privacy::Data::ConsentStatusDataUtility::GetConsentStatusPrefKey(type),
                                        static_cast<std::int32_t>(status));
  }
  // The player answers an ask for `types` with `status`; the answer is applied a frame later.
  void Answer(ConsentType types, ConsentStatus status) {
    for (const ConsentType type : Halvorn::Privacy::SingleTypesOf(types)) consent_.answers[type] = status;
    auto ask = Consent()->AskForConsentAsync(types);
    for (int i = 0; i < 10 && !ask.IsCompleted(); ++i) frames_.Run();
    ASSERT_TRUE(ask.IsCompletedSuccessfully()) << ask.Error() << LastLines();
  }
  // A later run of the program over the same store file: this run's layer object is destroyed
  // first, as at the application's end.
  void NewRun() {
    if (Engine::GameObject* devid = Engine::GameObject::Find(DEVID::ObjectName)) Engine::Object::Destroy(*devid);
    frames_.Run();
    NewProcess();
    DEVID::ResetForTests();
    FirebaseManager::ResetForTests();
    FirebaseRemoteConfig::ResetForTests();
    AndroidUtils::ResetForTests();
    WhitelistMechanism::ResetForTests();
    ConversionReporter::ResetForTests();
    DEVID::SetConfiguration(DevidPackagedSettings());
  }
  // The attribution SDK answers nothing from now on, as a silent one does.
  void SilenceAttribution() {
    attribution_.reset();
    attribution_ = std::make_unique<Halvorn::Testing::ScriptedAttribution>(posts_);
  }
  static std::shared_ptr<Halvorn::Privacy::IConsentService> Consent() {
    return Core::GetService<Halvorn::Privacy::IConsentService>();
  }
  // Starts the framework, then the layer.
  void StartAll() {
    ASSERT_TRUE(Start()) << LastLines();
    DEVID::StartDEVID();
    ASSERT_NE(DEVID::Instance(), nullptr);
  }

  // A named child of the layer's object, or null.
  static Engine::GameObject* Child(const std::string& name) {
    Engine::GameObject* devid = Engine::GameObject::Find(DEVID::ObjectName);
    if (!devid) return nullptr;
    for (int i = 0; i < devid->GetTransform().ChildCount(); ++i) {
      Engine::GameObject& child = devid->GetTransform().GetChild(i)->GetGameObject();
      if (child.Name() == name) return &child;
    }
    return nullptr;
  }
  // The calls of a scripted class by method name, as "method(arguments)".
  static std::vector<std::string> CallsOf(const Halvorn::Testing::ScriptedNativeClass& native,
                                          const std::string& method) {
    std::vector<std::string> out;
    for (const auto& call : native.Calls()) {
      if (call.method != method) continue;
      std::string text = method + "(";
      for (std::size_t i = 0; i < call.arguments.size(); ++i) text += (i ? "," : "") + call.arguments[i];
      out.push_back(text + ")");
    }
    return out;
  }
  // The log's last lines, for failure messages.
  std::string LastLines(std::size_t count = 12) const {
    const auto lines = log_.Messages();
    std::string text;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
      text += "\n  " + lines[i];
    return text;
  }
  // Errors that report the missing consent service.
  int ConsentErrors() const {
    int count = 0;
    for (const auto& line : log_.Messages(Halvorn::FilteredLogger::Severity::Error))
      count += line.find("no consent service") != std::string::npos ? 1 : 0;
    return count;
  }

  // Before the scripted classes below, which its reset would forget.
  struct FreshState {
    FreshState() { ResetPublisherState(); }
  } freshState_;
  ConsentScript consent_;
  Halvorn::Testing::LaterPosts posts_;
  Halvorn::Testing::ScriptedAnalytics analytics_{posts_};
  Halvorn::Testing::ScriptedRemoteConfig remoteConfig_{posts_, {}};
  Halvorn::Testing::ScriptedDeviceUtilities utilities_{false, "DEU"};
  Halvorn::Testing::ScriptedCurrentActivity activity_{{}};
  Halvorn::Testing::ScriptedMessaging messaging_{posts_, std::string("push-token")};
  Halvorn::Testing::ScriptedNativeClass inAppMessaging_{Bridge::InAppMessagingNative::ClassName};
  Halvorn::Testing::ScriptedNativeClass crashlytics_{Bridge::CrashlyticsNative::ClassName};
  std::shared_ptr<InlineAdvertisingIdentifier> identifier_ = std::make_shared<InlineAdvertisingIdentifier>();
  // An organic install's conversion data, a frame after the start.
  std::unique_ptr<Halvorn::Testing::ScriptedAttribution> attribution_ =
      std::make_unique<Halvorn::Testing::ScriptedAttribution>(posts_, R"({"af_status":"Organic"})");
  Halvorn::Testing::ScriptedHuaweiAds huawei_;
  std::shared_ptr<Halvorn::Testing::ScriptedIronSourceSdk> ironSource_ =
      std::make_shared<Halvorn::Testing::ScriptedIronSourceSdk>();
  std::shared_ptr<Halvorn::Testing::ScriptedMoPubSdk> moPub_ = std::make_shared<Halvorn::Testing::ScriptedMoPubSdk>();
  // Completes a start a frame after it.
  std::shared_ptr<Halvorn::Testing::ScriptedFacebookSdk> facebook_ = Halvorn::Testing::ScriptedFacebookSdk::Install();
};

}  // namespace Tarnwick::HyperCasual::Testing
