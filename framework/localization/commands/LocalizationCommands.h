#pragma once
// Commands that content binds to: a LanguageParam component names a language, and the
// SetActiveLanguage method of a LocalizationCommands component (bound with that parameter
// component as its object argument) makes it the active language of the running service.
// Event bindings reach registered methods of components only, so the commands are components.

#include <string>

#include "framework/core/hostix/EventParameterComponent.h"

namespace Halvorn::Localization {

class LanguageParam : public EventParameterComponent {
 public:
  std::string language;
};

class LocalizationCommands : public Engine::Component {
 public:
  // Without a running localization service nothing changes, and the error says so.
  static void SetActiveLanguage(const LanguageParam& parameter);
  // The bindable form: a null parameter is reported.
  void SetActiveLanguageCommand(LanguageParam* parameter);

  static void RegisterTypes();
};

// Older name of LocalizationCommands; warns on each use.
class LocaleCommands : public Engine::Component {
 public:
  static void SetActiveLanguage(const LanguageParam& parameter);
  void SetActiveLanguageCommand(LanguageParam* parameter);
};

}  // namespace Halvorn::Localization
