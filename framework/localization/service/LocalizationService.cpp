/*
 * Keeps the active language and answers text lookups through controller_, using activeLanguage_
 * where the caller names no language. Initialize has to run first, since a language is accepted
 * only if the configuration it loads lists it. Every change ends in the SetActiveLanguage overload
 * that takes a LanguagePtr: it checks the language, stores it, writes its name to
 * activeLanguageProperty_, tells the registered observers and then raises LanguageChanged.
 * Observers are held as plain pointers in a set shared by registration, notification and shutdown
 * under observersLock_.
 */
#include "framework/localization/service/LocalizationService.h"

#include <algorithm>
#include <stdexcept>

#include "engine/device/Device.h"
#include "engine/text/Bidi.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/localization/config/LanguageIdentifier.h"
#include "framework/localization/text/BidiText.h"

namespace Halvorn::Localization {

// Start: prepare the bidirectional tables, read the section, choose the first language (stored
// choice over device language or default), fall back when it is not offered, set it. Never fails.
void LocalizationService::Initialize(std::function<void(bool)> callback) {
  Engine::Bidi::LogicalToVisual("\u05D0");
  controller_.Load(Core::Config(), false);
  configNode_ = controller_.ConfigNode();
  // The code below uses configNode_ without a check, so a missing node is replaced by what Read
  // makes of null.
  if (!configNode_) configNode_ = Configuration::LocalizationConfigNode::Read(nullptr);

  // With no configured languages the whole choice is skipped: no language becomes active, and the
  // callback still receives true.
  if (!configNode_->languages.empty()) {
    const std::string initial = ResolveInitialIdentifier();
    Log::InfoFormat("Resolved initial language identifier: '{0}'.", initial);
    if (const auto& data = Core::Data()) {
      dataContainerKey_ = data->DefaultLocalContainerKey();
      // The resolved identifier is passed as the default for the property, so it counts only when
      // no earlier choice is stored.
      activeLanguageProperty_ =
          data->GetTextProperty(LanguagePropertyKey, initial, Data::ContainerKey{dataContainerKey_});
    } else {
      dataContainerKey_.clear();
      // Without the data service the choice lives in this property only, in memory, and the rest
      // of the start works the same way.
      activeLanguageProperty_ = std::make_shared<SmartProperty<std::string>>(initial);
    }
    Log::InfoFormat("Language identifier after save: '{0}'.", activeLanguageProperty_->Value());
    FallBackFromUnofferedLanguage();
    // Read only after the fallback, which may have replaced the value.
    const std::string start = activeLanguageProperty_->Value();
    Log::InfoFormat("Starting localization with language identifier '{0}'.", start);
    if (LanguagePtr language = controller_.GetLanguage(start))
      SetActiveLanguage(language);
    else
      Log::Error(MissingLanguageMessage);
  }
  if (callback) callback(true);
}

std::string LocalizationService::ResolveInitialIdentifier() const {
  // Never inside the authoring editor here, so only forceDefaultLanguage overrides the device.
  if (configNode_->forceDefaultLanguage) return configNode_->defaultLanguage;
  return std::string(Engine::SystemLanguageName(Engine::Device::Info().SystemLanguage()));
}

// Leaves the property alone when the controller knows its language. Otherwise the configured
// default is tried, then the first offered language whose config string contains "english", then
// the first one offered. With German and French offered and no usable default, in that order,
// German is taken.
void LocalizationService::FallBackFromUnofferedLanguage() {
  if (controller_.GetLanguage(activeLanguageProperty_->Value())) return;
  std::string fallback;
  if (controller_.GetLanguage(configNode_->defaultLanguage)) {
    fallback = configNode_->defaultLanguage;
  } else {
    const auto& offered = controller_.GetAllLanguages();
    const auto english = std::find_if(offered.begin(), offered.end(), [](const LanguagePtr& language) {
      return LanguageToConfigString(language->Name()).find("english") != std::string::npos;
    });
    if (english != offered.end())
      fallback = (*english)->Name();
    else if (!offered.empty())
      fallback = offered.front()->Name();
  }
  // The fallback goes into the same property as a choice, so it replaces the identifier that was
  // not offered. If nothing is offered, the text written is empty.
  activeLanguageProperty_->SetValue(fallback);
  Log::InfoFormat("Language identifier after fallback: '{0}'.", fallback);
}

void LocalizationService::Deinitialize(std::function<void()> callback) {
  std::vector<ILanguageChangeObserver*> observers;
  {
    std::lock_guard lock(observersLock_);
    // Unregistering erases from the set, which would invalidate an iterator running over it, so
    // the loop below works on a copy.
    observers.assign(languageChangeObservers_.begin(), languageChangeObservers_.end());
  }
  for (ILanguageChangeObserver* observer : observers) UnregisterILanguageChangeObserver(observer);
  if (callback) callback();
}

LanguagePtr LocalizationService::GetLanguage(std::string_view languageName) const {
  return controller_.GetLanguage(languageName);
}

std::string LocalizationService::GetString(std::string_view key) {
  // The active language may still be null here, before a start or after one that found no
  // language; the controller is then given a null pointer.
  return controller_.GetString(key, activeLanguage_.get());
}

std::string LocalizationService::GetString(std::string_view key, std::string_view language) {
  return controller_.GetString(key, controller_.GetLanguage(language).get());
}

std::string LocalizationService::GetString(std::string_view key, const LanguagePtr& language) {
  return controller_.GetString(key, language.get());
}

std::string LocalizationService::GetStringFormat(std::string_view key, std::span<const std::string> values) {
  return controller_.GetStringFormat(key, activeLanguage_.get(), values);
}

bool LocalizationService::TryGetString(std::string_view key, std::string& stringValue) {
  return controller_.TryGetString(key, activeLanguage_.get(), stringValue);
}

bool LocalizationService::TryGetString(std::string_view key, std::string_view language, std::string& stringValue) {
  return controller_.TryGetString(key, controller_.GetLanguage(language).get(), stringValue);
}

bool LocalizationService::TryGetString(std::string_view key, const LanguagePtr& language, std::string& stringValue) {
  return controller_.TryGetString(key, language.get(), stringValue);
}

bool LocalizationService::TryGetStringFormat(std::string_view key, std::string& stringValue,
                                             std::span<const std::string> values) {
  return controller_.TryGetStringFormat(key, activeLanguage_.get(), stringValue, values);
}

bool LocalizationService::TryGetStringFormat(std::string_view key, std::string& stringValue,
                                             std::span<const std::string> values, std::string& formatError) {
  return controller_.TryGetStringFormat(key, activeLanguage_.get(), stringValue, values, &formatError);
}

std::string LocalizationService::ApplyBiDi(std::string_view text) { return ApplyBidiToText(text); }

void LocalizationService::SetActiveLanguage(Engine::SystemLanguage language) {
  SetActiveLanguage(Engine::SystemLanguageName(language));
}

void LocalizationService::SetActiveLanguage(std::string_view language) {
  SetActiveLanguage(controller_.GetLanguage(language));
}

// Asks for two things: this very object must be among the controller's languages, and a
// configuration entry must carry the same identifier. A separate object with an equal name is
// therefore refused. The caller has to rule out null first, because the name is read here.
bool LocalizationService::IsConfigured(const LanguagePtr& language) const {
  const auto& offered = controller_.GetAllLanguages();
  if (std::find(offered.begin(), offered.end(), language) == offered.end()) return false;
  return configNode_ &&
         std::any_of(configNode_->languages.begin(), configNode_->languages.end(),
                     [&](const auto& entry) { return entry && SameLanguageIdentifier(entry->name, language->Name()); });
}

void LocalizationService::SetActiveLanguage(const LanguagePtr& language) {
  if (!language) {
    Exceptions::Throw(std::invalid_argument(std::string(MissingLanguageMessage) + " (Parameter 'language')"));
    // Keeps a null language from being dereferenced below should Throw come back.
    return;
  }
  // Setting the current language again writes nothing and notifies nobody.
  if (language == activeLanguage_) return;
  if (!IsConfigured(language)) {
    Log::ErrorFormat("Attempting to set language '{0}' but it is not defined in Config", language->Name());
    return;
  }
  // Stored before anyone is told, so an observer that asks for translations during its callback
  // already gets the new language.
  activeLanguage_ = language;
  if (activeLanguageProperty_) activeLanguageProperty_->SetValue(language->Name());
  NotifyObservers();
  // Handlers run after the observers and outside their lock. activeLanguage_ is read afresh, so if
  // an observer switched the language meanwhile, the newer one is passed on.
  EventSource<ILocalizationService>::Raise(LanguageChanged, controller_.GetLanguage(activeLanguage_->Name()));
}

// Observers may register or unregister others (or themselves) while being told: each observer of
// the set as it was is called once, and only if it is still registered at its turn.
void LocalizationService::NotifyObservers() {
  // Held while the observers run. The mutex has to be recursive, because an observer that
  // registers or unregisters from its callback locks it again on the same thread.
  std::lock_guard lock(observersLock_);
  const std::vector<ILanguageChangeObserver*> snapshot(languageChangeObservers_.begin(),
                                                       languageChangeObservers_.end());
  const LanguagePtr language = activeLanguage_;
  for (ILanguageChangeObserver* observer : snapshot) {
    // The lookup compares addresses only, so an observer that was unregistered and destroyed by an
    // earlier callback is skipped without being touched.
    if (languageChangeObservers_.count(observer) == 0) continue;
    try {
      observer->OnLanguageChanged(language);
    } catch (const std::exception& error) {
      // One observer's standard exception is logged and the remaining observers are still told.
      Log::ErrorFormat("A language change observer failed: {0}", error.what());
    }
  }
}

// The service does not own the observer, which must unregister before it is destroyed. Registering
// twice keeps one entry, so a change is reported once, but the confirmation callback runs each
// time. Null is ignored.
void LocalizationService::RegisterILanguageChangeObserver(ILanguageChangeObserver* observer) {
  if (!observer) return;
  {
    std::lock_guard lock(observersLock_);
    languageChangeObservers_.insert(observer);
  }
  observer->OnRegisteredToLanguageChanges();
}

void LocalizationService::UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer) {
  if (!observer) return;
  {
    std::lock_guard lock(observersLock_);
    languageChangeObservers_.erase(observer);
  }
  // Called after the lock is released, and also for an observer that was not in the set.
  observer->OnUnregisteredFromLanguageChanges();
}

std::vector<std::string> LocalizationService::GetAllLanguageNames() {
  std::vector<std::string> names;
  for (const auto& language : controller_.GetAllLanguages()) names.push_back(language->Name());
  return names;
}

std::vector<LanguagePtr> LocalizationService::GetAllLanguages() { return controller_.GetAllLanguages(); }

std::vector<std::string> LocalizationService::GetAllStrings(const LanguagePtr& language) {
  return controller_.GetAllStrings(language.get());
}

std::vector<std::string> LocalizationService::GetAllStrings() {
  if (!activeLanguage_) return {};
  // The active language is looked up again by name; without one the list is empty.
  return controller_.GetAllStrings(controller_.GetLanguage(activeLanguage_->Name()).get());
}

}  // namespace Halvorn::Localization
