#pragma once
// The "localization" configuration section: the languages, the default and editor languages,
// per-font settings, switches, and the translations, which the configuration holds as the tree
// "languageTranslationsCollection" -> lower-cased language identifier -> key -> text. Lookups
// read that tree directly (LocalizationConfigNodeController); the node's own collection is only
// filled by tools that write translations into a configuration.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigNode.h"
#include "framework/core/json/JsonSerializationAttributes.h"
#include "framework/localization/config/Language.h"

namespace Halvorn::Localization::Configuration {

struct FontConfiguration {
  std::string fontName;  // matched exactly against a font's name
  // Added to the font's line height by the label layout, in lines.
  float lineHeightOffset = 1.0f;
  std::vector<std::string> unsupportedLanguages;  // identifiers this font cannot draw
};

struct TranslationKeyValue {
  std::string key;
  std::string value;
};

struct LanguageTranslations {
  std::string languageName;
  std::vector<TranslationKeyValue> translationKeyValues;
};

// Data of the spreadsheet import of the authoring tools; nothing at run time reads it.
struct TranslationsGoogleSheetCache {
  std::string translationsSheetUrl;
  std::string translationsSheetName;
  std::vector<LanguageTranslations> languages;
};

class LanguageTranslationsCollection : public Serialization::Json::ICustomJsonSerialization {
 public:
  std::vector<LanguageTranslations> languageTranslations;

  // One child per language with a name (named by it lower-cased), one text per non-empty key.
  std::shared_ptr<PropertyTree> Serialize() const override;
  // Reading leaves the collection empty: lookups read the configuration tree.
  void Deserialize(const std::shared_ptr<PropertyTree>&) override {}
};

class LocalizationConfigNode : public Config::ConfigNode {
 public:
  static constexpr std::string_view ConfigKey = "localization";
  static constexpr std::string_view DefaultNodeFileName = "Localization Config Node";
  static constexpr std::string_view TranslationsKey = "languageTranslationsCollection";

  LocalizationConfigNode();

  // The live node of the section, or a node of the defaults when there is none or it does not map.
  static std::shared_ptr<LocalizationConfigNode> Read(const std::shared_ptr<Config::Config>& config);
  static void RegisterTypes();

  std::string Key() const override { return std::string(ConfigKey); }
  bool SupportsGoogleSheets() const override { return false; }
  bool WantsExternalUpdates() const override { return false; }

  bool useSystemLanguageDetectionInEditor = false;
  std::string languagesSheetUrl;
  std::string languagesDocSheetName = "languages";
  std::vector<TranslationsGoogleSheetCache> translationsGoogleSheetCache;
  bool forceEditorLanguage = false;
  std::string activeEditorLanguage = "English";
  bool forceDefaultLanguage = false;
  std::string defaultLanguage = "English";
  bool returnDebugInfoInLocalizedStrings = false;
  std::vector<std::shared_ptr<Language>> languages;
  std::shared_ptr<LanguageTranslationsCollection> languageTranslationsCollection;
  std::vector<FontConfiguration> fontsConfiguration;
};

}  // namespace Halvorn::Localization::Configuration
