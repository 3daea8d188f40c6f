#pragma once
// The framework started headless through Core over a temporary data folder with the real assets
// and consent services and the cross-promotion service fed by a scripted waterfall source. The
// creatives come from a local server; downloads finish on worker threads and come back through
// the main-thread queue, so tests run frames until what they wait for holds.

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
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/controllers/AdUnitControllerBase.h"
#include "framework/crosspromo/service/CrossPromoService.h"
#include "framework/localization/LocalizationTypes.h"
#include "framework/privacy/PrivacyTypes.h"
#include "tests/framework/assets/AssetsServer.h"
#include "tests/framework/crosspromo/ScriptedWaterfallsSource.h"
#include "tests/support/DataServiceFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedAdvertisingIdentifier.h"

namespace Halvorn::Testing {

using CrossPromo::AdUnit;
using CrossPromo::CrossPromoService;
using CrossPromo::WaterfallEntry;

class CrossPromoTest : public ServiceTest {
 protected:
  CrossPromoTest() {
    Localization::RegisterLocalizationTypes();
    Assets::RegisterAssetsTypes();
    Privacy::RegisterPrivacyTypes();
    CrossPromo::RegisterCrossPromoTypes();
    Engine::Types::Register<ScriptedWaterfallsSource>(ScriptedWaterfallsSource::TypeName)
        .Implements<CrossPromo::IWaterfallsSource>();
    ScriptedWaterfallsSource::Reset();
    identifier_ = std::make_shared<ScriptedAdvertisingIdentifier>(ScriptedAdvertisingIdentifier::Behaviour::Refuse);
    Engine::Device::SetAdvertisingIdentifierSource(identifier_);
    SetInstalledApps({});
    // Statuses from the store, and nothing asked at start.
    SetSection("consent", R"({"consentTypeViewConfigurations":[],)"
                          R"("consentStatusDataTypeName":"Halvorn.Privacy.Data.PreferencesConsentStatusData"})");
    SetCrossPromo("");
    Core::SetConfigLoader([this] { return MakeConfig(); });
  }
  ~CrossPromoTest() override {
    Stop();
    Core::ResetForTests();
    ScriptedWaterfallsSource::Reset();
    Engine::Device::Reset();
  }

  // The "CrossPromo" section with the scripted source and the given extra members.
  void SetCrossPromo(const std::string& members) {
    std::string section = std::string(R"({"waterfallsSource":")") + ScriptedWaterfallsSource::TypeName + "\"";
    if (!members.empty()) section += "," + members;
    SetSection("CrossPromo", section + "}");
  }
  // Replaces (or, with an empty text, removes) a section of the packaged configuration.
  void SetSection(const std::string& name, std::string json) {
    std::erase_if(sections_, [&](const auto& section) { return section.first == name; });
    sections_.emplace_back(name, std::move(json));
  }
  void SetInstalledApps(std::vector<std::string> packages) {
    Engine::DeviceFacts facts;
    facts.systemLanguage = Engine::SystemLanguage::English;
    facts.installedApplications = std::move(packages);
    Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
  }

  static std::shared_ptr<CrossPromoService> Service() { return Core::GetService<CrossPromoService>(); }
  static std::shared_ptr<CrossPromo::AdUnitControllerBase> Controller(AdUnit adUnit) {
    return std::dynamic_pointer_cast<CrossPromo::AdUnitControllerBase>(ScriptedWaterfallsSource::controllers(adUnit));
  }
  static std::shared_ptr<CrossPromo::AdQueue> Queue(AdUnit adUnit, const std::string& placement = "default") {
    return Controller(adUnit)->GetQueue(placement);
  }
  // Hands the entries in as the source would, on this thread.
  static void Feed(AdUnit adUnit, std::vector<WaterfallEntry> entries) {
    ScriptedWaterfallsSource::controllers(adUnit)->SetWaterfallsData(std::move(entries));
  }

  // An entry of the default placement; an empty address leaves that creative out.
  WaterfallEntry Entry(const std::string& app, const std::string& content, const std::string& host = {}) const {
    WaterfallEntry entry;
    entry.internalId = app;
    entry.displayName = "App " + app;
    entry.targetPlacement = "default";
    entry.creationId = "creation-" + app;
    entry.impressionUrl = Creative("impression-" + app);
    entry.clickUrl = Creative("click-" + app);
    entry.mediaType = "video";
    if (!content.empty()) entry.contentAssetsUrl[WaterfallEntry::ContentKey] = Creative(content);
    if (!host.empty()) entry.hostAssetUrl = Creative(host);
    return entry;
  }
  // The address of a creative file of the local server (served or not).
  std::string Creative(const std::string& name) const { return server_.FileUrl(name); }
  // Serves a small creative under the name.
  void ServeCreative(const std::string& name) {
    const bool html = name.ends_with(".html");
    server_.Serve(name, html ? "<html>" + name + "</html>" : "video " + name, html ? "text/html" : "video/mp4");
  }
  int Requests(const std::string& name) const { return server_.Requests("/files/" + name); }

  // Runs frames until `done` holds; the bound only keeps a broken build from hanging.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      if (done()) return true;
      frames_.Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Runs frames for a while, for checks that something does not happen.
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
      frames_.Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bool Logged(FilteredLogger::Severity severity, const std::string& message) const {
    for (const auto& logged : log_.Messages(severity))
      if (logged == message) return true;
    return false;
  }

  LogCapture log_;
  AssetsServer server_;
  std::shared_ptr<ScriptedAdvertisingIdentifier> identifier_;

 private:
  std::shared_ptr<Config::Config> MakeConfig() { return ConfigFromJson(configText_, sections_); }

  ConfigSections sections_;
};

}  // namespace Halvorn::Testing
