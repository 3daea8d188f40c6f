/*
 * Keeps two views of one localization section: a deserialized node for the languages and the debug
 * flag, and the raw property tree for the texts. Load replaces both, and the const lookups read
 * them. The string getters all run through Lookup, which writes a text even when it returns false,
 * so GetString and GetStringFormat can ignore the result. Before a successful Load, the lookups
 * give their fallbacks.
 */
#include "framework/localization/config/LocalizationConfigNodeController.h"

#include "framework/core/logging/Log.h"
#include "framework/core/text/CompositeFormat.h"
#include "framework/localization/config/LanguageIdentifier.h"

namespace Halvorn::Localization::Configuration {

void LocalizationConfigNodeController::Load(const std::shared_ptr<Config::Config>& coreConfig,
                                            bool useUnsupportedLanguages) {
  if (!coreConfig) return;
  // Reset first, because the assignment below runs only when the section exists; otherwise a
  // reload without it would go on serving the old texts.
  localizationPropertyTree_ = nullptr;
  if (const auto section = coreConfig->GetPropertyTree(LocalizationConfigNode::ConfigKey))
    localizationPropertyTree_ = section->GetPropertyTree(LocalizationConfigNode::TranslationsKey);
  configNode_ = coreConfig->GetDeserializedPropertyTree<LocalizationConfigNode>(LocalizationConfigNode::ConfigKey);
  // Cleared before the early return, so a section that gives no node leaves an empty list and not
  // the previous languages.
  languagesCache_.clear();
  if (!configNode_) return;
  for (const auto& language : configNode_->languages)
    if (language && (useUnsupportedLanguages || language->isSupported)) languagesCache_.push_back(language);
}

// Searches the full configured list, not languagesCache_, so it can tell an unsupported language
// from an unknown one. The useUnsupportedLanguages choice made in Load has no effect here.
LanguagePtr LocalizationConfigNodeController::GetLanguage(std::string_view languageName) const {
  if (configNode_) {
    for (const auto& language : configNode_->languages) {
      if (!language || !SameLanguageIdentifier(language->name, languageName)) continue;
      if (language->isSupported) return language;
      Log::WarningFormat("Language `{0}` is in config, but is unsupported.", language->name);
      return nullptr;
    }
  }
  Log::ErrorFormat("There's no language with identifier: '{0}' in the Localization Config.", languageName);
  return nullptr;
}

// The child name comes from the same LanguageToConfigString conversion as in Lookup; the two must
// agree on it.
PropertyTree::PropertyTreePtr LocalizationConfigNodeController::TranslationsOf(const ILanguage& language) const {
  return localizationPropertyTree_ ? localizationPropertyTree_->GetPropertyTree(LanguageToConfigString(language.Name()))
                                   : nullptr;
}

bool LocalizationConfigNodeController::Lookup(std::string_view key, const ILanguage* language, const char* caller,
                                              std::string& stringValue) const {
  // Tested before the language, so an empty key with a null language counts as an empty key. This
  // case writes no log line.
  if (key.empty()) {
    stringValue = DebugInfo() ? "key is empty" : "";
    return false;
  }
  if (!language) {
    Log::WarningFormat("Language passed to '{0}' is null.", caller);
    // For the key "start" this gives "language is null / start" with debug info on, and plain
    // "start" with it off.
    stringValue = DebugInfo() ? "language is null / " + std::string(key) : std::string(key);
    return false;
  }
  if (localizationPropertyTree_) {
    // The hot path looks entries up in place, without taking shared ownership of them.
    const std::string child = LanguageToConfigString(language->Name());
    if (const PropertyTree::PropertyTreePtr* translations = localizationPropertyTree_->PropertyTrees().Find(child)) {
      // The key is first taken literally, so a direct entry wins over a path of the same spelling.
      // An entry with an empty value still counts as found.
      if (const PropertyTree::PropertyPtr* property = (*translations)->Properties().Find(key)) {
        stringValue = (*property)->Value();
        return true;
      }
      if (const auto property = (*translations)->GetProperty(key)) {  // a "/" path
        stringValue = property->Value();
        return true;
      }
    }
  }
  // Reached alike for no loaded tree, no child for the language and no such key.
  Log::WarningFormat("Key '{0}' not found in localization data for '{1}'", key, language->Name());
  stringValue = DebugInfo() ? "key not found in lang " + language->Name() + " / " + std::string(key) : std::string(key);
  return false;
}

bool LocalizationConfigNodeController::TryGetString(std::string_view key, const ILanguage* language,
                                                    std::string& stringValue) const {
  return Lookup(key, language, "TryGetString", stringValue);
}

bool LocalizationConfigNodeController::TryGetStringFormat(std::string_view key, const ILanguage* language,
                                                          std::string& stringValue, std::span<const std::string> values,
                                                          std::string* formatError) const {
  // A failed lookup ends here, so a fallback key or diagnostic text is never parsed as a format,
  // and formatError stays untouched.
  if (!Lookup(key, language, "TryGetStringFormat", stringValue)) return false;
  std::vector<FormatArgument> arguments(values.begin(), values.end());
  FormatResult formatted = CompositeFormat::Format(stringValue, arguments);
  if (formatted.Ok()) {
    // Replaced only on success: "Hi {0}" with the value "Ann" becomes "Hi Ann", while with no
    // values it stays "Hi {0}" and the result is false.
    stringValue = std::move(formatted.text);
    return true;
  }
  if (formatError)
    *formatError = formatted.error;
  else
    Log::ErrorFormat("The translation of key '{0}' in '{1}' is not a valid format for {2} values: {3}", key,
                     language->Name(), values.size(), formatted.error);
  return false;
}

std::string LocalizationConfigNodeController::GetString(std::string_view key, const ILanguage* language) const {
  std::string text;
  TryGetString(key, language, text);
  return text;
}

std::string LocalizationConfigNodeController::GetStringFormat(std::string_view key, const ILanguage* language,
                                                              std::span<const std::string> values) const {
  std::string text;
  TryGetStringFormat(key, language, text, values);
  return text;
}

// Reads the direct properties of the language's tree and does not descend into child trees. A null
// language or one without translations gives an empty list, with no log line.
std::vector<std::string> LocalizationConfigNodeController::GetAllStrings(const ILanguage* language) const {
  std::vector<std::string> strings;
  if (!language) return strings;
  const auto translations = TranslationsOf(*language);
  if (!translations) return strings;
  for (const auto& [key, property] : translations->Properties()) strings.push_back(property->Value());
  return strings;
}

}  // namespace Halvorn::Localization::Configuration
