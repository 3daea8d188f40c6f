#pragma once
// The localization service: chooses the active language at start (the stored choice, else the
// device language or the configured default, with fallbacks), persists a changed choice as the
// data property "localeLang", answers translations through the configuration's controller, tells
// observers and LanguageChanged handlers of a change, orders right-to-left text for display and
// checks whether fonts draw a language. Its start always succeeds. Main thread only; the observer
// set is guarded by a re-entrant lock.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/core/SmartProperty.h"
#include "framework/core/services/AsyncCoreService.h"
#include "framework/core/services/ILocalizationService.h"
#include "framework/localization/config/LocalizationConfigNodeController.h"

namespace Halvorn::Localization {

class LocalizationService : public AsyncCoreService, public ILocalizationService {
 public:
  static constexpr const char* LanguagePropertyKey = "localeLang";
  static constexpr const char* MissingLanguageMessage =
      "Language to set is null, or the used language identifier is incorrect and the language is not defined in Config";

  LocalizationService() = default;

  static void RegisterTypes();

  const std::shared_ptr<Configuration::LocalizationConfigNode>& ConfigNode() const { return configNode_; }

  LanguagePtr ActiveLanguage() const override { return activeLanguage_; }
  LanguagePtr GetLanguage(std::string_view languageName) const override;

  std::string GetString(std::string_view key) override;
  std::string GetString(std::string_view key, std::string_view language) override;
  std::string GetString(std::string_view key, const LanguagePtr& language) override;
  std::string GetStringFormat(std::string_view key, std::span<const std::string> values) override;
  bool TryGetString(std::string_view key, std::string& stringValue) override;
  bool TryGetString(std::string_view key, std::string_view language, std::string& stringValue) override;
  bool TryGetString(std::string_view key, const LanguagePtr& language, std::string& stringValue) override;
  bool TryGetStringFormat(std::string_view key, std::string& stringValue, std::span<const std::string> values) override;
  // The form that hands a format error to the caller instead of logging it.
  bool TryGetStringFormat(std::string_view key, std::string& stringValue, std::span<const std::string> values,
                          std::string& formatError);

  using ILocalizationService::ApplyBiDi;
  std::string ApplyBiDi(std::string_view text) override;

  void SetActiveLanguage(Engine::SystemLanguage language) override;
  void SetActiveLanguage(std::string_view language) override;
  void SetActiveLanguage(const LanguagePtr& language) override;

  std::vector<std::string> GetAllLanguageNames() override;
  std::vector<LanguagePtr> GetAllLanguages() override;
  std::vector<std::string> GetAllStrings(const LanguagePtr& language) override;
  std::vector<std::string> GetAllStrings() override;

  bool ValidateFont(const FontPtr& font, std::string_view language) override;
  bool FontSupportsLanguage(const FontPtr& font, const LanguagePtr& language) override;
  FontPtr ValidateFontForCurrentLanguage(const FontPtr& sourceFont) override;

  void RegisterILanguageChangeObserver(ILanguageChangeObserver* observer) override;
  void UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer) override;

 protected:
  void Initialize(std::function<void(bool)> callback) override;
  void Deinitialize(std::function<void()> callback) override;

 private:
  // Start and stop without a callback stay AsyncCoreService's, reached through ICoreServiceBase;
  // named here so that the overloads above do not hide them.
  using ICoreServiceBase::Deinitialize;
  using ICoreServiceBase::Initialize;

  struct FontValidationData {
    std::vector<std::string> supportedLanguage;
    std::vector<std::string> checkedLanguages;
  };

  std::string ResolveInitialIdentifier() const;
  void FallBackFromUnofferedLanguage();
  bool IsConfigured(const LanguagePtr& language) const;
  void NotifyObservers();

  // Weak keys: a font that nobody holds any more is not kept alive by its cached answers.
  std::map<std::weak_ptr<Utility::Font>, FontValidationData, std::owner_less<std::weak_ptr<Utility::Font>>>
      fontSupport_;
  std::set<ILanguageChangeObserver*> languageChangeObservers_;
  Configuration::LocalizationConfigNodeController controller_;
  std::shared_ptr<Configuration::LocalizationConfigNode> configNode_;
  std::shared_ptr<SmartProperty<std::string>> activeLanguageProperty_;
  std::string dataContainerKey_;
  mutable std::recursive_mutex observersLock_;
  LanguagePtr activeLanguage_;
};

}  // namespace Halvorn::Localization
