/*
 * Switches the active language on behalf of event bindings. A bound call enters through
 * SetActiveLanguageCommand, passes the null check in Bound and reaches the static
 * SetActiveLanguage, which forwards the language name to the running service. LocaleCommands logs
 * a warning and then joins the same route.
 */
#include "framework/localization/commands/LocalizationCommands.h"

#include "engine/scene/SceneTypes.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Localization {
namespace {

// Takes the static command as a function pointer so that both classes share one null check; a null
// parameter is logged and the command is not called.
void Bound(LanguageParam* parameter, void (*command)(const LanguageParam&)) {
  if (!parameter) {
    Log::Error("SetActiveLanguage needs a LanguageParam naming the language.");
    return;
  }
  command(*parameter);
}

}  // namespace

// Asks Core for the service on each call instead of keeping it, so a service started later is
// still found.
void LocalizationCommands::SetActiveLanguage(const LanguageParam& parameter) {
  const auto& service = Core::Localization();
  if (!service) {
    Log::ErrorFormat("Cannot set language '{0}': the localization service is not running.", parameter.language);
    return;
  }
  service->SetActiveLanguage(std::string_view(parameter.language));
}

void LocalizationCommands::SetActiveLanguageCommand(LanguageParam* parameter) { Bound(parameter, &SetActiveLanguage); }

void LocaleCommands::SetActiveLanguage(const LanguageParam& parameter) {
  Log::Warning("LocaleCommands is obsolete and will be removed in the future. Use LocalizationCommands instead.");
  LocalizationCommands::SetActiveLanguage(parameter);
}

// The unqualified name resolves to the static method of LocaleCommands, so the obsolete warning
// comes first; a null parameter stops in Bound before it.
void LocaleCommands::SetActiveLanguageCommand(LanguageParam* parameter) { Bound(parameter, &SetActiveLanguage); }

void LocalizationCommands::RegisterTypes() {
  Engine::RegisterComponent<LanguageParam>("Halvorn.Localization.LanguageParam")
      .Base<EventParameterComponent>()
      .Field("language", &LanguageParam::language);
  // Bindings use the name "SetActiveLanguage", but it leads to the pointer-taking form, which can
  // report a missing parameter.
  Engine::RegisterComponent<LocalizationCommands>("Halvorn.Localization.LocalizationCommands")
      .Base<Engine::Component>()
      .Method("SetActiveLanguage", &LocalizationCommands::SetActiveLanguageCommand);
  Engine::RegisterComponent<LocaleCommands>("Halvorn.Localization.LocaleCommands")
      .Base<Engine::Component>()
      .Method("SetActiveLanguage", &LocaleCommands::SetActiveLanguageCommand);
}

}  // namespace Halvorn::Localization
