/*
 * Describes the localization classes to the type registry. RegisterLocalizationTypes is the entry
 * point: it opens a module, registers the observer interface, then runs the configuration,
 * service, command, text and label registrations in turn. Where a base or interface is registered
 * in this code, it comes ahead of the types that name it.
 */
#include "framework/localization/LocalizationTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneTypes.h"
#include "framework/core/services/IDataService.h"
#include "framework/core/services/ILoggerConfiguratorService.h"
#include "framework/core/services/ServiceAttributes.h"
#include "framework/localization/commands/LocalizationCommands.h"
#include "framework/localization/config/LocalizationConfigNode.h"
#include "framework/localization/label/Label.h"
#include "framework/localization/service/LocalizationService.h"
#include "framework/localization/text/LocalizedMeshText.h"
#include "framework/localization/text/LocalizedText.h"
#include "framework/localization/text/LocalizedTextComponent.h"

namespace Halvorn::Localization {

// The attribute puts initialization after both the logger configurator and the data service.
void LocalizationService::RegisterTypes() {
  Engine::Types::Register<LocalizationService>("Halvorn.Localization.LocalizationService")
      .Base<AsyncCoreService>()
      .Implements<ILocalizationService>()
      .Attribute(InitializeAfterServicesAttribute::Of<Logging::ILoggerConfiguratorService, Data::IDataService>());
}

namespace {

void RegisterTextTypes() {
  using Engine::Types;
  // Each Alias belongs to the Field just before it, so isLocaleKey is a second name of
  // isValueLocalizedStringKey and localeKey one of localizedStringKey. Keep each pair together
  // when adding fields.
  Types::Register<LocalizedEntry>("Halvorn.Localization.LocalizedEntry")
      .Field("isValueLocalizedStringKey", &LocalizedEntry::isValueLocalizedStringKey)
      .Alias("isLocaleKey")
      .Field("localizedStringKey", &LocalizedEntry::localizedStringKey)
      .Alias("localeKey")
      .Field("rawString", &LocalizedEntry::rawString);
  Types::Register<UI::LabelText>("Halvorn.UI.LabelText").Base<LocalizedEntry>();
  Types::Register<LocalizedText>("Halvorn.Localization.LocalizedText")
      .Field("localizedEntry", &LocalizedText::localizedEntry)
      .Field("localizedTextParams", &LocalizedText::localizedTextParams);
  Types::Register<UI::LabelContent>("Halvorn.UI.LabelContent").Base<LocalizedText>();
  // Marked abstract and registered as a plain type, unlike the concrete components below, which
  // share its localizedText field through Base.
  Types::Register<LocalizedTextComponent>("Halvorn.Localization.LocalizedTextComponent")
      .Base<Engine::Component>()
      .Implements<ILanguageChangeObserver>()
      .Abstract()
      .Field("localizedText", &LocalizedTextComponent::localizedText);
  // This setter registers a localizedStringKey of its own beside the inherited localizedText.
  Engine::RegisterComponent<Internal::LocalizedTextSetter>("Halvorn.Localization.Internal.LocalizedTextSetter")
      .Base<LocalizedTextComponent>()
      .FormerName("Halvorn.Localization.Internal.LocaleTextSetter")
      .Field("localizedStringKey", &Internal::LocalizedTextSetter::localizedStringKey);
  Engine::RegisterComponent<LocalizedMeshText>("Halvorn.Localization.LocalizedMeshText").Base<LocalizedTextComponent>();
  Engine::RegisterComponent<LocalizedMeshTextGUI>("Halvorn.Localization.LocalizedMeshTextGUI")
      .Base<LocalizedTextComponent>();
}

}  // namespace

void RegisterLocalizationTypes() {
  // A named local stays in scope until the function returns, so it spans each registration below;
  // an unnamed temporary would be gone after its own statement.
  Engine::TypeModule module("Halvorn.Localization");
  // Has to precede RegisterTextTypes, where LocalizedTextComponent names this interface.
  Engine::Types::RegisterInterface<ILanguageChangeObserver>("Halvorn.Localization.ILanguageChangeObserver");
  Configuration::LocalizationConfigNode::RegisterTypes();
  LocalizationService::RegisterTypes();
  LocalizationCommands::RegisterTypes();
  RegisterTextTypes();
  UI::RegisterLabelTypes();
}

}  // namespace Halvorn::Localization
