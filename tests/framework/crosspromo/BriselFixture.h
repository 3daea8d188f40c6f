#pragma once
// The framework started headless through Core over a real store file, with the real consent
// service (statuses preset in the store, nothing asked) or none, a scripted advertising
// identifier, a recording URL opener and a local stand-in for the cross-promotion backend named
// by the "CrossPromo.Brisel" section. Tests drive the connector's parts directly and run frames
// until what they wait for holds.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/device/Device.h"
#include "engine/device/IDeviceInfo.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/core/json/Json.h"
#include "framework/core/services/ConsentTypes.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/localization/LocalizationTypes.h"
#include "framework/privacy/PrivacyTypes.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"
#include "tests/framework/crosspromo/BriselBackend.h"
#include "tests/support/DataServiceFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedAdvertisingIdentifier.h"

namespace Halvorn::Testing {

using CrossPromo::AdUnit;
using Privacy::ConsentStatus;
using Privacy::ConsentType;

class BriselTest : public ServiceTest {
 protected:
  static constexpr const char* kAppId = "com.halvorn.velmora";

  explicit BriselTest(bool withConsentService = true) {
    Localization::RegisterLocalizationTypes();
    Assets::RegisterAssetsTypes();
    if (withConsentService) Privacy::RegisterPrivacyTypes();
    CrossPromo::RegisterCrossPromoTypes();
    Engine::DeviceFacts facts;
    facts.applicationIdentifier = kAppId;
    Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
    opener_ = std::make_shared<Engine::RecordingUrlOpener>();
    Engine::Device::SetUrlOpener(opener_);
    SetIdentifier(ScriptedAdvertisingIdentifier::Behaviour::Refuse);
    // Statuses from the store, and nothing asked at start.
    SetSection("consent", R"({"consentTypeViewConfigurations":[],)"
                          R"("consentStatusDataTypeName":"Halvorn.Privacy.Data.PreferencesConsentStatusData"})");
    SetSection("CrossPromo", "");
    SetBrisel("");
    Core::SetConfigLoader([this] { return MakeConfig(); });
  }
  ~BriselTest() override {
    Stop();
    Core::ResetForTests();
    if (identifier_) identifier_->WaitForAnswers();
    Engine::Device::Reset();
  }

  void SetIdentifier(ScriptedAdvertisingIdentifier::Behaviour behaviour) {
    if (identifier_) identifier_->WaitForAnswers();
    identifier_ = std::make_shared<ScriptedAdvertisingIdentifier>(behaviour);
    Engine::Device::SetAdvertisingIdentifierSource(identifier_);
  }
  // The "CrossPromo.Brisel" section naming the local backend, with the given extra members.
  void SetBrisel(const std::string& members, const std::string& serviceUrl = {}) {
    std::string section = R"({"serviceUrl":")" + (serviceUrl.empty() ? backend_.Url("/") : serviceUrl) +
                          R"(","bannerHtmlContainer":"https://cdn.example/banner.html")";
    if (!members.empty()) section += "," + members;
    SetSection("CrossPromo.Brisel", section + "}");
  }
  // Replaces (or, with an empty text, removes) a section of the packaged configuration.
  void SetSection(const std::string& name, std::string json) {
    std::erase_if(sections_, [&](const auto& section) { return section.first == name; });
    sections_.emplace_back(name, std::move(json));
  }
  static void PresetConsent(ConsentType type, ConsentStatus status) {
    Engine::Preferences::Store().SetInt(Privacy::Data::ConsentStatusDataUtility::GetConsentStatusPrefKey(type),
                                        static_cast<std::int32_t>(status));
    Engine::Preferences::Store().Save();
  }

  // Runs frames until `done` holds; the bound only keeps a broken build from hanging.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      if (done()) return true;
      frames_.Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Runs frames for `seconds` of the simulated clock, giving workers time to answer meanwhile.
  void RunSeconds(double seconds) {
    const int frames = static_cast<int>(seconds * 64.0);
    for (int i = 0; i < frames; ++i) {
      frames_.Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool Logged(FilteredLogger::Severity severity, const std::string& message) const {
    for (const auto& logged : log_.Messages(severity))
      if (logged == message) return true;
    return false;
  }
  // The connector's own lines ("[brisel] ..."); the framework around it logs its own.
  std::vector<std::string> Warnings() const { return ConnectorLines(FilteredLogger::Severity::Warning); }
  std::vector<std::string> Errors() const { return ConnectorLines(FilteredLogger::Severity::Error); }
  std::vector<std::string> ConnectorLines(FilteredLogger::Severity severity) const {
    std::vector<std::string> lines = log_.Messages(severity);
    std::erase_if(lines, [](const std::string& line) { return !line.starts_with("[brisel]"); });
    return lines;
  }

  LogCapture log_;
  BriselBackend backend_;
  std::shared_ptr<ScriptedAdvertisingIdentifier> identifier_;
  std::shared_ptr<Engine::RecordingUrlOpener> opener_;

 private:
  std::shared_ptr<Config::Config> MakeConfig() { return ConfigFromJson(configText_, sections_); }

  ConfigSections sections_;
};

}  // namespace Halvorn::Testing
