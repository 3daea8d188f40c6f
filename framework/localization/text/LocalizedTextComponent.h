#pragma once
// Scene components that show a LocalizedText and refresh it when the language changes. On Start
// the component subscribes to its text, registers with the localization service and shows the
// text; when destroyed it unregisters. A framework restart replaces the service, so each
// successful start registers the component with the new one and refreshes the text.

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/services/ILocalizationService.h"
#include "framework/localization/text/LocalizedText.h"

namespace Halvorn::Localization {

class LocalizedTextComponent : public Engine::Component, public ILanguageChangeObserver {
 public:
  LocalizedText localizedText;

  LocalizedText& Text() { return localizedText; }
  bool RegisteredInLocalizationService() const { return registered_; }

  void OnRegisteredToLanguageChanges() override { registered_ = true; }
  void OnUnregisteredFromLanguageChanges() override { registered_ = false; }
  void OnLanguageChanged(const LanguagePtr&) override { Refresh(); }
  void OnLanguageChanged(const std::string&) override { Refresh(); }
  [[deprecated("Use OnLanguageChanged")]] void LocaleOnLanguageChanged(const std::string&) { Refresh(); }

 protected:
  virtual void Initialize();
  virtual void Deinitialize();
  // Shows localizedText.Value() on the renderer.
  virtual void TextUpdated() = 0;

  void Start() override;
  void OnDestroy() override;

 private:
  void Register();
  void Unregister();
  void Refresh();

  bool registered_ = false;
  std::weak_ptr<ILocalizationService> service_;
  Engine::Connection valueUpdated_;
  Engine::ScopedConnection restarted_;
};

namespace Internal {

// Hands the text to code through TextChanged; restores a key left by older scene data.
class LocalizedTextSetter : public LocalizedTextComponent {
 public:
  // A key from older scene data, moved into the text when that is still empty.
  std::string localizedStringKey;
  Engine::Event<LocalizedTextSetter, const std::string&> TextChanged;

 protected:
  void Initialize() override;
  void TextUpdated() override;
};

}  // namespace Internal

}  // namespace Halvorn::Localization
