/*
 * Supplies the defaults of the localization section, reads the section, writes translations as a
 * property tree and registers the configuration types. The constructor's values are what a caller
 * of Read sees when no usable section exists. Serialize turns the flat lists of languages and
 * entries into nested trees, and RegisterTypes describes the records before the node that holds
 * them.
 */
#include "framework/localization/config/LocalizationConfigNode.h"

#include "engine/core/TypeRegistry.h"
#include "framework/localization/config/LanguageIdentifier.h"

namespace Halvorn::Localization::Configuration {

// Starts with one language and one font, so a node built from defaults is not empty. The name
// "English" matches the initial values of defaultLanguage and activeEditorLanguage in the class,
// so change them together.
LocalizationConfigNode::LocalizationConfigNode() {
  auto english = std::make_shared<Language>();
  english->name = "English";
  english->translatedName = "English";
  english->cultureInfoName = "en-US";
  languages.push_back(std::move(english));
  // The built-in font; its line height needs no correction beyond the layout's default.
  fontsConfiguration.push_back(FontConfiguration{"fonts/DejaVuSans", 1.0f, {}});
}

std::shared_ptr<LocalizationConfigNode> LocalizationConfigNode::Read(const std::shared_ptr<Config::Config>& config) {
  return Config::NodeOrDefaults<LocalizationConfigNode>(config, ConfigKey);
}

// Languages whose names differ only in ASCII case merge: "English" with key "a" and "ENGLISH" with
// key "b" give one child "english" that receives both.
std::shared_ptr<PropertyTree> LanguageTranslationsCollection::Serialize() const {
  auto tree = std::make_shared<PropertyTree>();
  for (const LanguageTranslations& language : languageTranslations) {
    // A language without a name has nothing to call its child, so its entries are dropped.
    if (language.languageName.empty()) continue;
    const std::string childName = LanguageToConfigString(language.languageName);
    // Looks for an existing child first, because an earlier entry may already have created one
    // under the same lower-cased name.
    PropertyTree::PropertyTreePtr child = tree->GetPropertyTree(childName);
    if (!child) {
      child = std::make_shared<PropertyTree>();
      // Attached before the entries are examined, so a language without usable keys still gets a
      // child.
      tree->AddPropertyTree(childName, child);
    }
    for (const TranslationKeyValue& entry : language.translationKeyValues) {
      // Only the key is checked; an entry with a key and an empty value is still written.
      if (!entry.key.empty()) child->AddProperty(entry.key, entry.value);
    }
  }
  return tree;
}

void LocalizationConfigNode::RegisterTypes() {
  using Engine::Types;
  // Registered first because Language names it as an implemented interface.
  Types::RegisterInterface<ILanguage>("Halvorn.Localization.ILanguage");
  // The culture cached inside Language is left out; only the configured inputs it is resolved from
  // are registered.
  Types::Register<Language>("Halvorn.Localization.Language")
      .Implements<ILanguage>()
      .Field("name", &Language::name)
      .Field("isSupported", &Language::isSupported)
      .Field("translatedName", &Language::translatedName)
      .Field("rightToLeft", &Language::rightToLeft)
      .Field("cultureInfoName", &Language::cultureInfoName);
  Types::Register<FontConfiguration>("Halvorn.Localization.Configuration.FontConfiguration")
      .Field("fontName", &FontConfiguration::fontName)
      .Field("lineHeightOffset", &FontConfiguration::lineHeightOffset)
      .Field("unsupportedLanguages", &FontConfiguration::unsupportedLanguages);
  // This record and the two after it each keep an earlier type name through FormerName; a further
  // rename should leave those entries in place.
  Types::Register<TranslationKeyValue>("Halvorn.Localization.Configuration.TranslationKeyValue")
      .FormerName("Halvorn.Localization.Configuration.LocaleRecord")
      .Field("key", &TranslationKeyValue::key)
      .Field("value", &TranslationKeyValue::value);
  Types::Register<LanguageTranslations>("Halvorn.Localization.Configuration.LanguageTranslations")
      .FormerName("Halvorn.Localization.Configuration.LocaleLanguageData")
      .Field("languageName", &LanguageTranslations::languageName)
      .Field("translationKeyValues", &LanguageTranslations::translationKeyValues);
  Types::Register<TranslationsGoogleSheetCache>("Halvorn.Localization.Configuration.TranslationsGoogleSheetCache")
      .FormerName("Halvorn.Localization.Configuration.LocaleDoc")
      .Field("translationsSheetUrl", &TranslationsGoogleSheetCache::translationsSheetUrl)
      .Field("translationsSheetName", &TranslationsGoogleSheetCache::translationsSheetName)
      .Field("languages", &TranslationsGoogleSheetCache::languages);
  // The registered field is a list, whereas Serialize writes children named by language with no
  // "languageTranslations" level in between.
  Types::Register<LanguageTranslationsCollection>("Halvorn.Localization.Configuration.LanguageTranslationsCollection")
      .Implements<Serialization::Json::ICustomJsonSerialization>()
      .Field("languageTranslations", &LanguageTranslationsCollection::languageTranslations);
  // The field name "languageTranslationsCollection" is the same text as TranslationsKey, and the
  // two must stay equal for lookups in the configuration tree to find what this node writes. A new
  // setting needs a Field entry here as well as a member in the class.
  Types::Register<LocalizationConfigNode>("Halvorn.Localization.Configuration.LocalizationConfigNode")
      .Base<Config::ConfigNode>()
      .FormerName("Halvorn.Localization.Config.LocaleConfigNode")
      .Field("useSystemLanguageDetectionInEditor", &LocalizationConfigNode::useSystemLanguageDetectionInEditor)
      .Field("languagesSheetUrl", &LocalizationConfigNode::languagesSheetUrl)
      .Field("languagesDocSheetName", &LocalizationConfigNode::languagesDocSheetName)
      .Field("translationsGoogleSheetCache", &LocalizationConfigNode::translationsGoogleSheetCache)
      .Field("forceEditorLanguage", &LocalizationConfigNode::forceEditorLanguage)
      .Field("activeEditorLanguage", &LocalizationConfigNode::activeEditorLanguage)
      .Field("forceDefaultLanguage", &LocalizationConfigNode::forceDefaultLanguage)
      .Field("defaultLanguage", &LocalizationConfigNode::defaultLanguage)
      .Field("returnDebugInfoInLocalizedStrings", &LocalizationConfigNode::returnDebugInfoInLocalizedStrings)
      .Field("languages", &LocalizationConfigNode::languages)
      .Field("languageTranslationsCollection", &LocalizationConfigNode::languageTranslationsCollection)
      .Field("fontsConfiguration", &LocalizationConfigNode::fontsConfiguration);
}

}  // namespace Halvorn::Localization::Configuration
