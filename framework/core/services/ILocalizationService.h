#pragma once
// The localization service as callers reach it (Core::Localization()): the active language and
// its choice, translated strings by key, right-to-left text in display order, whether a font
// draws a language, and the language-change notices. Main thread only. The localization library
// (framework/localization/service/LocalizationService.h) implements it.
//
// Each operation's body is the answer of a service that knows no language (no language, the key
// itself as text, false, empty lists), so that a stand-in need only override what it serves.
// Language identifiers ("English", "French") compare without regard to case.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/device/SystemLanguage.h"
#include "framework/core/services/CoreServiceInterfaces.h"
#include "framework/core/text/CultureInfo.h"
#include "framework/core/text/Font.h"

namespace Halvorn::Localization {

// One configured language.
class ILanguage {
 public:
  virtual ~ILanguage() = default;
  virtual const std::string& Name() const = 0;
  // The language's own name, for a language picker.
  virtual const std::string& TranslatedName() const = 0;
  // As configured; text direction is always detected from the characters.
  virtual bool RightToLeft() const = 0;
  // The culture used for case conversion of text in this language.
  virtual Utility::CultureInfo CultureInfo() const = 0;
};

using LanguagePtr = std::shared_ptr<ILanguage>;
using FontPtr = std::shared_ptr<Utility::Font>;

// Whoever follows the language. The service calls the ILanguage form of OnLanguageChanged; the
// text form is the older one, which implementers treat alike.
class ILanguageChangeObserver {
 public:
  virtual ~ILanguageChangeObserver() = default;
  virtual void OnRegisteredToLanguageChanges() = 0;
  virtual void OnUnregisteredFromLanguageChanges() = 0;
  virtual void OnLanguageChanged(const LanguagePtr& language) = 0;
  virtual void OnLanguageChanged(const std::string& language) = 0;
};

class ILocalizationService : public virtual ICoreService,
                             public virtual IAsyncCoreService,
                             public Engine::EventSource<ILocalizationService> {
 public:
  // The active language once it changed, as the configuration answers for its identifier.
  Engine::Event<ILocalizationService, const LanguagePtr&> LanguageChanged;

  virtual LanguagePtr ActiveLanguage() const { return nullptr; }
  // The supported configured language of that identifier, or null.
  virtual LanguagePtr GetLanguage(std::string_view) const { return nullptr; }

  // The translation in the active, a named or a given language; when missing, the key itself (or
  // a diagnostic text when the configuration asks for one).
  virtual std::string GetString(std::string_view key) { return std::string(key); }
  virtual std::string GetString(std::string_view key, std::string_view /*language*/) { return std::string(key); }
  virtual std::string GetString(std::string_view key, const LanguagePtr& /*language*/) { return std::string(key); }
  // The translation used as a composite format ("{0} of {1}") filled with the values; a malformed
  // format logs an error naming the key and gives the unformatted translation.
  virtual std::string GetStringFormat(std::string_view key, std::span<const std::string> /*values*/) {
    return std::string(key);
  }
  // True with the translation, or false with the text GetString would answer.
  virtual bool TryGetString(std::string_view key, std::string& stringValue) { return Missing(key, stringValue); }
  virtual bool TryGetString(std::string_view key, std::string_view /*language*/, std::string& stringValue) {
    return Missing(key, stringValue);
  }
  virtual bool TryGetString(std::string_view key, const LanguagePtr& /*language*/, std::string& stringValue) {
    return Missing(key, stringValue);
  }
  virtual bool TryGetStringFormat(std::string_view key, std::string& stringValue,
                                  std::span<const std::string> /*values*/) {
    return Missing(key, stringValue);
  }

  // The text in display order; a text starting with a right-to-left letter gets a right-to-left
  // base direction. The language is not consulted.
  virtual std::string ApplyBiDi(std::string_view text) { return std::string(text); }
  virtual std::string ApplyBiDi(std::string_view text, const LanguagePtr& /*language*/) { return ApplyBiDi(text); }

  // The device language enumeration's value name as identifier.
  virtual void SetActiveLanguage(Engine::SystemLanguage) {}
  virtual void SetActiveLanguage(std::string_view) {}
  virtual void SetActiveLanguage(const LanguagePtr&) {}

  // The offered (supported) languages, in configuration order.
  virtual std::vector<std::string> GetAllLanguageNames() { return {}; }
  virtual std::vector<LanguagePtr> GetAllLanguages() { return {}; }
  [[deprecated("Use GetAllStrings(GetLanguage(language)) instead.")]] std::vector<std::string> GetAllLocales(
      std::string_view language) {
    return GetAllStrings(GetLanguage(language));
  }
  [[deprecated("Use GetAllStrings() instead.")]] std::vector<std::string> GetAllLocales() { return GetAllStrings(); }
  // Every translated string of a language, or of the active one.
  virtual std::vector<std::string> GetAllStrings(const LanguagePtr&) { return {}; }
  virtual std::vector<std::string> GetAllStrings() { return {}; }

  // Whether the font draws every translated string of the language; checked once per font and
  // language.
  virtual bool ValidateFont(const FontPtr&, std::string_view /*language*/) { return false; }
  virtual bool FontSupportsLanguage(const FontPtr&, const LanguagePtr&) { return false; }
  // The font when it draws the active language, else the default font.
  virtual FontPtr ValidateFontForCurrentLanguage(const FontPtr& sourceFont) { return sourceFont; }

  // The observer is called until it unregisters; it must unregister before it is destroyed.
  virtual void RegisterILanguageChangeObserver(ILanguageChangeObserver*) {}
  virtual void UnregisterILanguageChangeObserver(ILanguageChangeObserver*) {}

 protected:
  static bool Missing(std::string_view key, std::string& stringValue) {
    stringValue = std::string(key);
    return false;
  }
};

// Older names of the interface.
class [[deprecated("Use ILocalizationService")]] ILocaleService : public virtual ILocalizationService{};
class [[deprecated("Use ILocalizationService")]] ILocaleModule : public virtual ILocalizationService{};
class [[deprecated("Use ILocalizationService")]] Locale : public virtual ILocalizationService{};
class [[deprecated("Use ILocalizationService")]] LocaleService : public virtual ILocalizationService{};

}  // namespace Halvorn::Localization
