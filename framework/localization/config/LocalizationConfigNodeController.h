#pragma once
// Answers language and string lookups from the "localization" section for the localization
// service: the offered languages, translations by key with the key itself (or a diagnostic text)
// as fallback, and translations used as composite formats. Lookups never fail; each miss is
// logged. Main thread only.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/localization/config/LocalizationConfigNode.h"

namespace Halvorn::Localization::Configuration {

class LocalizationConfigNodeController {
 public:
  // Reads the section of `coreConfig`; without a configuration nothing changes. The offered
  // languages are the supported ones, or all of them with `useUnsupportedLanguages`.
  void Load(const std::shared_ptr<Config::Config>& coreConfig, bool useUnsupportedLanguages);

  const std::shared_ptr<LocalizationConfigNode>& ConfigNode() const { return configNode_; }

  // The first configured language of that identifier (ignoring case) when it is supported; null,
  // with a warning or an error, otherwise.
  LanguagePtr GetLanguage(std::string_view languageName) const;
  const std::vector<LanguagePtr>& GetAllLanguages() const { return languagesCache_; }

  bool TryGetString(std::string_view key, const ILanguage* language, std::string& stringValue) const;
  // The translation filled with `values`. A malformed format or a missing value gives the
  // unformatted translation and false: with `formatError` its message goes there, else it is
  // logged as an error naming the key.
  bool TryGetStringFormat(std::string_view key, const ILanguage* language, std::string& stringValue,
                          std::span<const std::string> values, std::string* formatError = nullptr) const;
  std::string GetString(std::string_view key, const ILanguage* language) const;
  std::string GetStringFormat(std::string_view key, const ILanguage* language,
                              std::span<const std::string> values) const;

  // The texts of every key of the language, in configuration order.
  std::vector<std::string> GetAllStrings(const ILanguage* language) const;

 private:
  bool DebugInfo() const { return configNode_ && configNode_->returnDebugInfoInLocalizedStrings; }
  bool Lookup(std::string_view key, const ILanguage* language, const char* caller, std::string& stringValue) const;
  PropertyTree::PropertyTreePtr TranslationsOf(const ILanguage& language) const;

  std::shared_ptr<LocalizationConfigNode> configNode_;
  std::vector<LanguagePtr> languagesCache_;
  PropertyTree::PropertyTreePtr localizationPropertyTree_;
};

}  // namespace Halvorn::Localization::Configuration
