/*
 * Supplies the localization tests with a running Core whose configuration is built from the text
 * in `section_`. A test sets that text first and then starts; the loader turns it into a
 * configuration whenever it is called. Language choices go through the data service, so a test can
 * save one, begin a new process and see what the next start makes of it. The remaining helpers
 * read the active and the stored language back.
 */
#pragma once
// The framework started headless through Core over a real store file, with a "localization"
// section of the test's own in the packaged configuration and the device language of a
// StaticDeviceInfo.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "framework/core/json/Json.h"
#include "framework/localization/LocalizationTypes.h"
#include "framework/localization/service/LocalizationService.h"
#include "tests/support/DataServiceFixture.h"
#include "tests/support/LogCapture.h"

namespace Halvorn::Testing {

// English, French and Hebrew offered; German configured but unsupported.
inline constexpr const char* kLanguages = R"([
  {"name": "English", "translatedName": "English", "cultureInfoName": "en-US"},
  {"name": "French", "translatedName": "Fran\u00e7ais", "cultureInfoName": "fr-FR"},
  {"name": "Hebrew", "translatedName": "\u05e2\u05d1\u05e8\u05d9\u05ea", "rightToLeft": true, "cultureInfoName": "he-IL"},
  {"name": "German", "translatedName": "Deutsch", "isSupported": false},
  {"name": "Italian", "translatedName": "Italiano"}])";

// Besides plain texts the English table holds format edge cases: escaped braces, a padded
// placeholder, an index of 2 without 0 or 1, and unbalanced braces. "only_english" is absent from
// the other languages, and German has no table at all.
inline constexpr const char* kTranslations = R"({
  "english": {"hello": "Hello", "count": "{0} of {1}", "escaped": "{{0}}", "padded": "{0,5}", "third": "{2}",
              "open": "{", "close": "}x", "colour": "red", "only_english": "Only here"},
  "french": {"hello": "Bonjour", "count": "{0} sur {1}", "colour": "rouge"},
  "hebrew": {"hello": "\u05e9\u05dc\u05d5\u05dd"},
  "italian": {"hello": "Ciao"}})";

class LocalizationTest : public ServiceTest {
 protected:
  LocalizationTest() {
    Localization::RegisterLocalizationTypes();
    // The loader reads `section_` when it is called, so a section set after construction but
    // before the start is used. It refers to this fixture and must not be called after it is gone.
    Core::SetConfigLoader([this] { return MakeConfig(); });
    SetDeviceLanguage(Engine::SystemLanguage::English);
  }
  // The device information is shared by the whole process, so it is reset for the tests that
  // follow.
  ~LocalizationTest() override { Engine::Device::Reset(); }

  static void SetDeviceLanguage(Engine::SystemLanguage language) {
    Engine::DeviceFacts facts;
    facts.systemLanguage = language;
    Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
  }

  // The section: `members` are further members of its object, before the languages.
  void SetSection(std::string members, std::string languages = kLanguages, std::string translations = kTranslations) {
    // The members come without a trailing comma: "a": 1 gives {"a": 1,"languages": ...}, and an
    // empty string adds no comma.
    section_ = "{" + members + (members.empty() ? "" : ",") + R"("languages": )" + languages +
               R"(, "languageTranslationsCollection": )" + translations + "}";
  }
  // The text is taken as the whole section, with no languages or translations added.
  void SetRawSection(std::string section) { section_ = std::move(section); }

  void NewProcess() {
    ServiceTest::NewProcess();
    // The loader is installed again after the base class's step, so the next start uses this
    // fixture's section too.
    Core::SetConfigLoader([this] { return MakeConfig(); });
  }

  static std::shared_ptr<Localization::LocalizationService> Service() {
    // The result is null when no service runs, which ActiveName relies on.
    return std::dynamic_pointer_cast<Localization::LocalizationService>(Core::Localization());
  }
  static std::string StoredLanguage() {
    const auto& data = Core::Data();
    // Reads the local container and needs a started data service. The default makes a missing
    // choice come back as an empty string.
    return data
        ->GetTextProperty(Localization::LocalizationService::LanguagePropertyKey, "",
                          Data::ContainerKey{data->DefaultLocalContainerKey()})
        ->Value();
  }
  // Stores a language choice as an earlier run would have, then starts a new process.
  void StoreLanguageThenRestart(const std::string& identifier) {
    EXPECT_TRUE(Start());
    const auto& data = Core::Data();
    data->GetTextProperty(Localization::LocalizationService::LanguagePropertyKey, "",
                          Data::ContainerKey{data->DefaultLocalContainerKey()})
        ->SetValue(identifier);
    // The value must be saved before the new process begins; until then it is only set on the
    // property.
    EXPECT_TRUE(Answer([&](auto done) { data->SaveAllImmediately(done); }));
    NewProcess();
  }
  std::string ActiveName() const {
    const auto service = Service();
    return service && service->ActiveLanguage() ? service->ActiveLanguage()->Name() : "<none>";
  }

  LogCapture log_;
  std::string section_ = "{}";

 private:
  std::shared_ptr<Config::Config> MakeConfig() {
    auto config = ConfigFromJson(configText_);
    // A section already in the base configuration is removed first, so the test's own is the only
    // one.
    config->RemovePropertyTree("localization");
    config->AddPropertyTree("localization", Serialization::Json::Json::GetPropertyTreeFromJson(section_));
    return config;
  }
};

}  // namespace Halvorn::Testing
